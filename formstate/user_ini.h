#pragma once
// The user's INI file: one file per user shared by every window of the program,
// holding the saved state of each window in a section named after it. All access
// goes through one object opened on first request (UserIni::GetUserIni) and freed
// on request or with its owner; a second object does the same for the
// machine-wide file. The file stays a plain "key=value" file that other programs of the
// component library read too, so values use their formats: booleans "1"/"0",
// integers in decimal, string lists as "L1".."Ln" plus "Count".
//
// Plain C++: the places the file may lie (program path, home, configuration
// directories) come in as an IniPaths value, so the choice can be tested and the
// windows fill it from the platform.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace porter {

class TIniFile {
public:
    // Opens the object on path; a missing or unreadable file gives an empty object.
    explicit TIniFile(std::string path);
    ~TIniFile();
    TIniFile(const TIniFile&) = delete;
    TIniFile& operator=(const TIniFile&) = delete;

    const std::string& FileName() const { return path_; }

    std::string ReadString(const std::string& section, const std::string& key, const std::string& def) const;
    void WriteString(const std::string& section, const std::string& key, const std::string& value);
    // A value that is not a decimal integer reads as the default.
    long ReadInteger(const std::string& section, const std::string& key, long def) const;
    void WriteInteger(const std::string& section, const std::string& key, long value);
    // "0" is false, any other non-empty value true; a missing or empty value gives the default.
    bool ReadBool(const std::string& section, const std::string& key, bool def) const;
    void WriteBool(const std::string& section, const std::string& key, bool value);

    bool SectionExists(const std::string& section) const;
    bool ValueExists(const std::string& section, const std::string& key) const;
    void EraseSection(const std::string& section);
    void DeleteKey(const std::string& section, const std::string& key);
    // Key names of a section in file order (empty for a missing section).
    std::vector<std::string> ReadSection(const std::string& section) const;
    std::vector<std::string> ReadSections() const;

    // True when something was written since the object was opened or last stored.
    bool Dirty() const { return dirty_; }
    // Stores the whole content in the file, replacing it; raises FileError naming the file.
    void UpdateFile();
    // The content as it would be stored.
    std::string Text() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::string path_;
    bool dirty_ = false;
};

// String lists live in a section of their own: "L1".."Ln" and "Count".
// Writing erases the section first, so no line of a longer former list remains.
void WriteStringList(TIniFile& ini, const std::string& section, const std::vector<std::string>& lines);
// Clears the list and reads "Count" lines, an empty line for each missing "Li".
// A missing section leaves the list untouched and returns false.
bool ReadStringList(const TIniFile& ini, const std::string& section, std::vector<std::string>& lines);

// Where the INI file may lie.
struct IniPaths {
    std::string executablePath;         // the running program's own path
    std::string homeDirectory;          // the user's home directory
    std::string userConfigDirectory;    // per-user configuration directory of the application
    std::string systemConfigDirectory;  // machine-wide configuration directory of the application
};

// Paths worked out without any toolkit: /proc/self/exe, $HOME, $XDG_CONFIG_HOME
// (or ~/.config) and /etc/xdg, each followed by the program's name.
IniPaths DefaultIniPaths();

// "le " + short date + " " + long time, e.g. "le 05/03/2024 14:07:09", from the clock.
std::string IniTimestamp();

inline constexpr const char* kIniSection = "parametres";
inline constexpr const char* kIniCreationKey = "creation ini";
inline constexpr const char* kIniLaunchKey = "lancement";

// The directory (with a trailing '/') the file goes to: the program's directory
// when the program lies under the home directory, else the configuration
// directory, created with its parents when missing, else (when it cannot be
// created) the program's directory.
std::string IniDirectory(const IniPaths& paths, bool machine);

// "user_config.ini", "root_config.ini" or "soft_" + name + ".ini".
std::string IniFileName(bool machine, const std::string& name);

// The user's INI object and its machine-wide twin, each opened on first request
// and kept until freed. A window owns one (through its form-state component) and
// shares it with the windows it opens; destroying it stores, silently, what was
// not yet stored.
class UserIni {
public:
    using Clock = std::function<std::string()>;
    using Reporter = std::function<void(const std::string&)>;

    // clock stamps "lancement" and "creation ini" (IniTimestamp when empty).
    explicit UserIni(IniPaths paths, Clock clock = {});
    ~UserIni();
    UserIni(const UserIni&) = delete;
    UserIni& operator=(const UserIni&) = delete;

    const IniPaths& Paths() const { return paths_; }

    // The object (or its machine-wide twin), opened on first request; the
    // directory is chosen at the first opening and kept. Callers never free it.
    TIniFile* GetUserIni(bool machine = false, const std::string& fileName = "");
    // Stores the object; false on failure, and then, when showError is set, the
    // reporter is told which file could not be written and why.
    bool FlushUserIni(TIniFile* ini, bool showError);
    // Frees the object after storing what was not yet stored (silently); the next
    // GetUserIni reopens the file.
    void FreeUserIni(bool machine = false);
    bool IsOpen(bool machine = false) const { return ini_[machine ? 1 : 0] != nullptr; }

    // Receives the flush failure message; by default it goes to standard error.
    void SetErrorReporter(Reporter reporter) { reporter_ = std::move(reporter); }

private:
    std::string timestamp() const;

    IniPaths paths_;
    Clock clock_;
    Reporter reporter_;
    std::optional<std::string> chosen_[2];  // user and machine-wide directory
    std::unique_ptr<TIniFile> ini_[2];
};

}  // namespace porter
