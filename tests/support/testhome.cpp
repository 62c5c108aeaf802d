// Linked into every test program by cvd_add_test. Before main runs it points HOME, the XDG base
// folders and the user folders (downloads and the like) into a fresh folder of the program's own
// under the temporary folder, so no test reads or writes the files of the user who runs it and
// tests run side by side never share a folder. Tests that set their own HOME keep doing so.
//
// HOME itself must stay empty: what a test leaves there would have gone into the user's own home
// folder, so the program then fails. Plain C++ and POSIX: this runs before Qt exists and after it
// is gone.

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The user folders of user-dirs.dirs, with the names they get.
constexpr const char* UserFolders[][2] = {
    {"DESKTOP", "Desktop"},   {"DOCUMENTS", "Documents"}, {"DOWNLOAD", "Downloads"},  {"MUSIC", "Music"},
    {"PICTURES", "Pictures"}, {"PUBLICSHARE", "Public"},  {"TEMPLATES", "Templates"}, {"VIDEOS", "Videos"},
};

class TestHome
{
public:
    TestHome()
        : m_pid(getpid())
    {
        std::error_code error;
        fs::path temporary = fs::temp_directory_path(error);
        if (error) {
            temporary = "/tmp";
        }
        std::string root =
            (temporary / ("cvd-" + std::string(program_invocation_short_name) + "-XXXXXX")).string();
        if (mkdtemp(root.data()) == nullptr) {
            fail("cannot make its folders under " + temporary.string());
        }
        m_root = root;
        m_home = folder("home", "HOME");
        const fs::path config = folder("config", "XDG_CONFIG_HOME");
        folder("data", "XDG_DATA_HOME");
        folder("cache", "XDG_CACHE_HOME");
        folder("state", "XDG_STATE_HOME");
        folder("runtime", "XDG_RUNTIME_DIR");
        std::ofstream dirs(config / "user-dirs.dirs");
        for (const auto& [key, name] : UserFolders) {
            dirs << "XDG_" << key << "_DIR=\"" << folder(name, nullptr).string() << "\"\n";
        }
        if (!dirs.flush()) {
            fail("cannot write " + (config / "user-dirs.dirs").string());
        }
    }

    ~TestHome()
    {
        // A forked child leaves the folders to the process that made them.
        if (getpid() != m_pid) {
            return;
        }
        std::string stray;
        std::error_code error;
        for (const fs::directory_entry& entry : fs::directory_iterator(m_home, error)) {
            stray += (stray.empty() ? "" : ", ") + entry.path().filename().string();
        }
        fs::remove_all(m_root, error);
        if (!stray.empty()) {
            fail("wrote into its home folder, which outside the tests is the user's own: " + stray);
        }
    }

    TestHome(const TestHome&) = delete;
    TestHome& operator=(const TestHome&) = delete;

private:
    [[noreturn]] static void fail(const std::string& what)
    {
        std::fflush(stdout);
        std::fprintf(stderr, "%s %s\n", program_invocation_short_name, what.c_str());
        std::_Exit(EXIT_FAILURE);
    }

    // A new folder in the root, named in the environment variable given unless that is null.
    fs::path folder(const char* name, const char* variable)
    {
        const fs::path path = m_root / name;
        std::error_code error;
        if (!fs::create_directory(path, error)) {
            fail("cannot make " + path.string());
        }
        // As the desktop's own: XDG_RUNTIME_DIR is the user's alone.
        fs::permissions(path, fs::perms::owner_all, error);
        if (variable != nullptr) {
            setenv(variable, path.c_str(), 1);
        }
        return path;
    }

    pid_t m_pid;
    fs::path m_root;
    fs::path m_home;
};

// Made before the static objects of the test and its libraries, whatever the link order.
const TestHome testHome __attribute__((init_priority(101)));

} // namespace
