// Runs the built porter-cli migrate on a temporary directory and checks what a
// script sees: standard output, standard error, exit status and file bytes.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class TempDir {
public:
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "migrate_cli_XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp");
        path_ = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const std::string& path() const { return path_; }
    void write(const std::string& name, const std::string& content) const {
        std::ofstream(path_ + "/" + name, std::ios::binary) << content;
    }
    std::string read(const std::string& name) const {
        std::ifstream in(path_ + "/" + name, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

private:
    std::string path_;
};

std::string quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

struct CliResult {
    int status;
    std::string out;
    std::string err;
};

// prelude runs in the shell before porter-cli (a resource limit, for instance).
CliResult migrate(const std::vector<std::string>& args, const std::string& prelude = "") {
    TempDir io;
    std::string command = prelude + " exec " + quote(PORTER_CLI) + " migrate";
    for (const std::string& a : args) command += " " + quote(a);
    command += " >" + quote(io.path() + "/out") + " 2>" + quote(io.path() + "/err");
    const int raw = std::system(command.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, io.read("out"), io.read("err")};
}

std::string logOf(const std::string& dir, const std::vector<std::string>& fileLines) {
    std::string log = "-> Parcourt de " + dir + "\n";
    for (const std::string& l : fileLines) log += l + "\n";
    return log + "-> Fin pour " + dir + ".\n";
}

// Only the form rewriter turns a table name into a query.
const std::string kProbe = "  TableName = 'T'\r\n";
const std::string kAsForm = "  SQL.Strings = ('SELECT * FROM T')\n";
const std::string kAsPascal = "  TableName = 'T'\n";

TEST(MigrateCommand, FileKindsLineEndsAndNameOrder) {
    TempDir dir;
    const std::vector<std::pair<std::string, bool>> files = {
        {"Unit1.DFM", true},      {"Unit1.dfm~", true}, {"Unit1.lfmxy", true},
        {"Unit1.dfm.bak", false}, {"Unit1.pas", false}, {"Project1.dpr", false},
    };
    for (const auto& [name, form] : files) dir.write(name, kProbe);
    const CliResult r = migrate({dir.path()});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, logOf(dir.path(), {"  - Fichier Project1.dpr converti...", "  - Fichier Unit1.DFM converti...",
                                        "  - Fichier Unit1.dfm.bak converti...", "  - Fichier Unit1.dfm~ converti...",
                                        "  - Fichier Unit1.lfmxy converti...", "  - Fichier Unit1.pas converti..."}));
    for (const auto& [name, form] : files) EXPECT_EQ(dir.read(name), form ? kAsForm : kAsPascal) << name;
}

TEST(MigrateCommand, Utf8OptionAndBinaryFile) {
    TempDir dir;
    const std::string image("\x89PNG\r\n\x1A\n\0\0\0\rIHDR\xE9", 17);
    dir.write("logo.png", image);
    dir.write("Unit1.pas", "// \xE9t\xE9\n");
    const CliResult r = migrate({"--utf8", dir.path()});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, logOf(dir.path(), {"  - Fichier Unit1.pas converti...", "  - Fichier logo.png ignoré..."}));
    EXPECT_EQ(dir.read("Unit1.pas"), "// \xC3\xA9t\xC3\xA9\n");
    EXPECT_EQ(dir.read("logo.png"), image);
}

TEST(MigrateCommand, EmptyAndThreeFileRuns) {
    TempDir empty;
    CliResult r = migrate({empty.path()});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, logOf(empty.path(), {}));

    TempDir dir;
    for (const char* name : {"c.pas", "a.pas", "b.dfm"}) dir.write(name, "uses ADODB;\n");
    r = migrate({dir.path()});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, logOf(dir.path(), {"  - Fichier a.pas converti...", "  - Fichier b.dfm converti...",
                                        "  - Fichier c.pas converti..."}));
    EXPECT_EQ(dir.read("c.pas"), "uses ZDataset;\n");
}

TEST(MigrateCommand, MaskAndSubdirectories) {
    TempDir dir;
    dir.write("Unit1.pas", "uses ADODB;\n");
    dir.write("Form1.dfm", "uses ADODB;\n");
    dir.write("notes.txt", "uses ADODB;\n");
    fs::create_directory(dir.path() + "/sub");
    dir.write("sub/Unit2.pas", "uses ADODB;\n");
    const CliResult r = migrate({"--mask", "*.pas;*.dfm", dir.path()});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, logOf(dir.path(), {"  - Fichier Form1.dfm converti...", "  - Fichier Unit1.pas converti..."}));
    EXPECT_EQ(dir.read("notes.txt"), "uses ADODB;\n");
    EXPECT_EQ(dir.read("sub/Unit2.pas"), "uses ADODB;\n");
}

// The limit on the size of written files makes the write of the big file fail,
// whoever runs the test: that file and the ones after it stay as they were.
TEST(MigrateCommand, FailingFileEndsTheRun) {
    TempDir dir;
    dir.write("a.pas", "uses ADODB;\n");
    std::string big;
    for (int i = 0; i < 4000; ++i) big += "q: TADOQuery;\n";
    dir.write("b.pas", big);
    dir.write("c.pas", "uses ADODB;\n");
    const CliResult r = migrate({dir.path()}, "trap '' XFSZ; ulimit -f 16;");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "-> Parcourt de " + dir.path() + "\n  - Fichier a.pas converti...\n");
    EXPECT_NE(r.err.find(dir.path() + "/b.pas"), std::string::npos) << r.err;
    EXPECT_EQ(dir.read("a.pas"), "uses ZDataset;\n");
    EXPECT_EQ(dir.read("b.pas"), big);
    EXPECT_EQ(dir.read("c.pas"), "uses ADODB;\n");
    for (const fs::directory_entry& e : fs::directory_iterator(dir.path())) {
        EXPECT_TRUE(e.path().filename() == "a.pas" || e.path().filename() == "b.pas" || e.path().filename() == "c.pas")
            << "left behind: " << e.path();
    }
}

TEST(MigrateCommand, UsageErrors) {
    TempDir dir;
    EXPECT_EQ(migrate({}).status, 2);
    EXPECT_EQ(migrate({dir.path() + "/absent"}).status, 2);
    EXPECT_EQ(migrate({"--bogus", dir.path()}).status, 2);
}

}  // namespace
