// The web helper: shows the program's web pages, so that the program itself never maps Qt
// WebEngine. Its requests come on standard input, its reports go to standard output.
#include "gui/web/helper/webhelper.h"

#include <QApplication>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    // The frames keep descriptors of their own; the engine's output goes where its errors go.
    const int input = fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 3);
    const int output = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
    if (input < 0 || output < 0) {
        return 2;
    }
    dup2(STDERR_FILENO, STDOUT_FILENO);
    const int nothing = open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (nothing >= 0) {
        dup2(nothing, STDIN_FILENO);
        close(nothing);
    }
    // A program gone is seen as a failed write.
    std::signal(SIGPIPE, SIG_IGN);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    cvd::gui::WebHelper helper(input, output);
    return app.exec();
}
