#pragma once
// The conversion driver behind ConverterEngine::ConvertirDir, ConvertitFichier
// and P_SetLignes. The engine's methods each run a fresh Driver; the command
// line keeps one Driver for a whole run so that a tree named twice, or reached
// again through a link, is converted only once, and it hands the Driver its own
// FileWriter to show a dry run instead of writing.

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/errors.h"
#include "common/host.h"
#include "common/line_list.h"
#include "common/tree_bounds.h"
#include "common/write_behind.h"
#include "converter/converter_engine.h"
#include "converter/persistent_fields.h"

namespace porter::converter {

// A rewriter failed on a file. The message names the file, and the line when a
// rule reported one: "Form1.dfm:812: ..." or "Unit1.pas: List index (3) out of bounds".
class ConversionError : public EngineError {
public:
    ConversionError(std::string path, long line, const std::string& message);
    const std::string& path() const { return path_; }
    long line() const { return line_; }  // 1-based; 0 when the failure names no line

private:
    std::string path_;
    long line_;
};

// Raised when a walk is asked for with an empty directory name: walking from ""
// would otherwise start at "/".
inline constexpr std::string_view kEmptyDirectoryMessage =
    "nom de répertoire vide : aucun répertoire n'est parcouru";

// Where the driver's results go. `before` is the file's text as the driver read
// it, or nothing when it did not read the file (a Lazarus form written next to
// its source) or when the writer does not want it.
class FileWriter {
public:
    virtual ~FileWriter() = default;
    virtual void writeFile(const std::string& path, std::optional<std::string_view> before,
                           std::string_view after) = 0;
    // Whether writeFile needs `before`. Holding the original text beside its
    // lines and the new text costs a third copy of the largest file; a writer
    // that only writes says no, and the driver drops the text once split.
    virtual bool wantsOriginal() const { return true; }
    // Whether writeFile may be called from a thread of the driver's own, while
    // the driver reads and rewrites the next file. Only a writer that does
    // nothing but write to disk says yes.
    virtual bool writesBehind() const { return false; }
};

// Writes to disk atomically, through symbolic links.
class DiskWriter : public FileWriter {
public:
    void writeFile(const std::string& path, std::optional<std::string_view> before,
                   std::string_view after) override;
    bool wantsOriginal() const override { return false; }
    bool writesBehind() const override { return true; }
};

// One directory's entries: every subdirectory (hidden ones left out), then
// every regular file (hidden ones kept), each group in the order the file
// system returns them, as full paths. An unreadable directory gives nothing.
struct DirectoryListing {
    std::vector<std::string> directories;
    std::vector<std::string> files;
};
DirectoryListing fb_FindFiles(const std::string& as_Directory);

class Driver {
public:
    // writer: nullptr writes to disk.
    Driver(ConverterEngine& engine, Host& host, FileWriter* writer = nullptr);
    ~Driver();
    Driver(const Driver&) = delete;
    Driver& operator=(const Driver&) = delete;

    // Reads the persistent field declarations of every unit under paths
    // (directories walked as ConvertirDir walks them, files taken as they
    // are), each with its form file, for the units this driver converts
    // next. ConvertirDir and ConvertitFichier do it for their own path when
    // it has not been done; a run over several paths calls it once with all
    // of them first, since a unit may use the fields of a data module named
    // by another path. What cannot be read here is left to the conversion,
    // which reports it in its turn.
    void collectPersistentFields(const std::vector<std::string>& paths);

    // Walks the tree below as_Directory depth first, subdirectories before
    // files, converting every unit and form file. as_Directory becomes one of
    // the run's trees. A link in the tree that leads outside every tree of the
    // run is logged and left alone, unless links are followed.
    void ConvertirDir(const std::string& as_Directory);
    // Converts one file in place when its name makes it a unit or a form file.
    void ConvertitFichier(const std::string& FilePath, const std::string& FileName);
    // The Lazarus-form pass on lines already loaded from FilePath.
    void P_SetLignes(TStringList& ast_Lignes, const std::string& FilePath);
    // Loads a form file and runs the Lazarus-form pass on it; a binary form
    // file is refused (FileError) since its text cannot be re-encoded.
    void convertToLazarusForm(const std::string& formPath);

    // Adds a directory or file the run was given to its trees, before the walk,
    // so that a link from one given tree into another is followed.
    void addTree(const std::string& path) { trees_.addRoot(path); }
    // Follows links that lead outside the run's trees too (off by default).
    void setFollowLinks(bool follow) { followLinks_ = follow; }
    // Whether the walk enters or converts the entry at path (found in a
    // directory of the tree): false for a link leading outside every tree,
    // unless links are followed. A pass that reads the tree ahead of the
    // conversion asks the same.
    bool staysInTree(const std::string& path) const;

    // The path the Lazarus-form pass writes: the last three characters become "lfm".
    static std::string lazarusFormPath(const std::string& formPath);

private:
    using FileId = std::pair<unsigned long, unsigned long>;  // device, inode

    // The file handed to the writing thread and not yet reported.
    struct PendingFile {
        std::string path;
        std::optional<FileId> idBefore;  // the file's id when it was read
    };

    void walk(const std::string& directory);
    // Logs an entry of the walk that leads outside the run's trees.
    void skipLink(const std::string& path);
    void convertFile(const std::string& FilePath, const std::string& FileName);
    void write(const std::string& path, std::optional<std::string_view> before, std::string_view after);
    // Waits for the file being written and raises its failure, else calls
    // written for it: the log and the duplicate test see each file once it is
    // on disk, in the order the files were converted.
    void settle();
    // Records a file now on disk as converted, and logs it.
    void written(const std::string& FilePath, const std::string& FileName);
    bool isPendingFile(const FileId& id) const;

    ConverterEngine& engine_;
    Host& host_;
    DiskWriter disk_;
    FileWriter* writer_;
    TreeBounds trees_;
    bool followLinks_ = false;
    std::set<FileId> walkedDirectories_;
    std::set<FileId> convertedFiles_;
    std::optional<PendingFile> pending_;
    PersistentFieldIndex fields_;
    bool fieldsCollected_ = false;
    // Last member: destroyed first, it waits for a write still in progress.
    WriteBehind behind_;
};

}  // namespace porter::converter
