#pragma once

// Names and titles a peer chose that carry each kind of inline command, and what a message box
// that shows one must look like.
#include "core/inlinecommands.h"
#include "gui/text/itextblock.h"
#include "gui/text/richtext.h"
#include "gui/widgets/messagebox.h"

#include <QStringList>
#include <QTest>

#include <initializer_list>

namespace commandvalues {

inline QString units(std::initializer_list<char16_t> codes)
{
    QString text;
    for (const char16_t code : codes) {
        text.append(QChar(code));
    }
    return text;
}

// Columns "value" (the peer's text: "Weekly", a command, "sync") and "words" (what of it shows).
inline void addRows()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("words");
    const auto value = [](const QString& command) { return QStringLiteral("Weekly") + command + "sync"; };
    const QStringList plain{QStringLiteral("Weekly"), QStringLiteral("sync")};
    constexpr char16_t M = cvd::CommandMark;
    QTest::newRow("bold") << value(units({M, 0x01, M})) << plain;
    QTest::newRow("italic") << value(units({M, 0x03, M})) << plain;
    QTest::newRow("underline") << value(units({M, 0x05, M})) << plain;
    QTest::newRow("link slot") << value(units({M, 0x07, 0x01, M})) << plain;
    const QString url = QStringLiteral("https://x.example");
    QTest::newRow("link") << value(units({M, 0x08, char16_t(url.size())}) + url + units({M}))
                          << (plain + QStringList{url});
    QTest::newRow("colour with alpha 0")
        << value(units({M, 0x09, u'o', u'f', u'f', 0, M})) << (plain + QStringList{QStringLiteral("off")});
    QTest::newRow("box") << value(units({M, 0x0B, 0x7FFF, 0x7FFF, M})) << plain;
    QTest::newRow("ignored with argument")
        << value(units({M, 0x20, u'Z', M})) << (plain + QStringList{QStringLiteral("Z")});
}

// The box shows the value as plain text: every word, nothing styled, linked or boxed, and it is as
// high as its shown text laid out plainly.
inline void verifyShownAsItStands(const cvd::gui::MessageBox* box, const QStringList& words)
{
    using namespace cvd::gui;
    const RichText& text = box->richText();
    for (const QString& word : words) {
        QVERIFY2(text.text().contains(word), qPrintable(word + QStringLiteral(" in ") + text.text()));
    }
    RichTextOptions options;
    options.flags = RichTextOptions::Multiline;
    const RichText same(text.font(), text.text(), options);
    QCOMPARE(box->contentHeight(), same.heightForWidth(box->contentWidth()));
    QVERIFY(text.links().isEmpty());
    for (const ITextBlock* block : text.blocks()) {
        QCOMPARE(block->styleFlags(), 0u);
        QCOMPARE(block->linkIndex(), quint16(0));
        QVERIFY(block->type() != SkipType);
    }
}

} // namespace commandvalues
