#pragma once

#include "base/context/filedialogs.h"
#include "base/context/photodialogs.h"
#include "base/files/filereader.h"
#include "tests/base/api/apirig.h"

#include <QStringList>

#include <functional>

// The file dialogs answer at once with what the test chose, or keep the answer for the test.
class ChoosingDialogs : public cvd::base::FileDialogs
{
public:
    void selectFiles(const QString& filter, std::function<void(const QStringList&)> chosen,
                     const QString& title) override
    {
        asked.append("files " + filter + "|" + title);
        if (!hold) {
            chosen(paths);
            return;
        }
        // With hold set, paths is read when the test runs answer, not when the dialog is asked
        // for, so the test may fill it in between. A second held request replaces the first one's
        // answer.
        answer = [this, chosen] { chosen(paths); };
    }
    void selectFile(const QString& filter, std::function<void(const QString&)> chosen) override
    {
        asked.append("file " + filter);
        if (!hold) {
            // value(0) gives an empty string when paths is empty, where indexing would be out of
            // range.
            chosen(paths.value(0));
            return;
        }
        answer = [this, chosen] { chosen(paths.value(0)); };
    }
    void selectSaveFile(const QString&, const QString&, std::function<void(const QString&)>) override {}

    QStringList asked;
    QStringList paths;
    bool hold = false;
    std::function<void()> answer;
};

// The photo dialogs of the screens: what they were asked to show.
class RecordingPhotoDialogs : public cvd::base::PhotoDialogs
{
public:
    void showPhotoSource(cvd::base::Context*, const cvd::base::PeerId& peer, int mode) override
    {
        shown.append(QStringLiteral("source %1:%2 %3").arg(peer.kind).arg(peer.id).arg(mode));
    }
    void showPhotoUpload(cvd::base::Context* context, int mode,
                         const QSharedPointer<cvd::net::FileReader>& file,
                         const cvd::base::PeerId& peer) override
    {
        shown.append(QStringLiteral("upload %1:%2 %3").arg(peer.kind).arg(peer.id).arg(mode));
        // The parameter hides the member of the same name, hence the explicit this.
        this->context = context;
        this->file = file;
    }
    void showAttachmentTypes(cvd::base::Context* context, const cvd::base::PeerId& peer,
                             const QList<QSharedPointer<cvd::net::FileReader>>& files) override
    {
        // The last number is the count of files here, whereas the other two lines end in the mode.
        shown.append(QStringLiteral("types %1:%2 %3").arg(peer.kind).arg(peer.id).arg(files.size()));
        this->context = context;
        this->files = files;
    }

    QStringList shown;
    cvd::base::Context* context = nullptr;
    QSharedPointer<cvd::net::FileReader> file;
    QList<QSharedPointer<cvd::net::FileReader>> files;
};

// How many of the requests of the type since the mark name the uploaded file.
inline int requestsNamingFile(const ApiRig& rig, quint32 typeId, int mark, qint64 fileId)
{
    int found = 0;
    for (const auto& received : rig.arrived(typeId, mark)) {
        // contains() adds 0 or 1, so a request that names the file twice still counts once. The id
        // must directly follow the fixed number; the same id elsewhere in the request does not
        // match.
        found +=
            ApiRig::bytesOf(received, 1 << 20).contains(wire::le32(0x4615b139) + wire::le64(quint64(fileId)));
    }
    return found;
}
