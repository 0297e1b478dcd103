#pragma once
// The conversion driver behind ConverterEngine::ConvertirDir, ConvertitFichier
// and P_SetLignes: the walk of a tree, each unit and form file handed to the
// file pipeline with the engine's rewriters. The engine's methods each run a
// fresh Driver; the command line keeps one Driver for a whole run so that a
// tree named twice, or reached again through a link, is converted only once.
// The disk is the engine's (a dry run gives the engine one that writes nothing).

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/disk.h"
#include "common/host.h"
#include "common/line_list.h"
#include "common/tree_walk.h"
#include "pipeline/file_pipeline.h"
#include "converter/converter_engine.h"
#include "converter/persistent_fields.h"

namespace porter::converter {

// Raised when a walk is asked for with an empty directory name: walking from ""
// would otherwise start at "/".
inline constexpr std::string_view kEmptyDirectoryMessage =
    "nom de répertoire vide : aucun répertoire n'est parcouru";

// One directory's entries: every subdirectory (hidden ones left out), then
// every regular file (hidden ones kept), each group in the order the file
// system returns them, as full paths. An unreadable directory gives nothing.
// The listing of the shared tree walk (tree_walk.h).
inline DirectoryListing fb_FindFiles(const std::string& as_Directory, Disk& disk = realDisk()) {
    return listDirectory(as_Directory, disk);
}

class Driver {
public:
    Driver(ConverterEngine& engine, Host& host);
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
    // Loads a form file and runs the Lazarus-form pass on it. A binary form
    // is turned into text first (forms::FormError when it cannot be read);
    // any other file that is not text is refused (FileError).
    void convertToLazarusForm(const std::string& formPath);

    // Adds a directory or file the run was given to its trees, before the walk,
    // so that a link from one given tree into another is followed.
    void addTree(const std::string& path) { walk_.addTree(path); }
    // Follows links that lead outside the run's trees too (off by default).
    void setFollowLinks(bool follow) { walk_.setFollowLinks(follow); }
    // How many threads rewrite the files (FilePipeline::setWorkers): 1, the
    // default, keeps every rule on the host's thread; 0 takes the machine's.
    void setWorkers(unsigned workers) { pipeline_.setWorkers(workers); }

    // The path the Lazarus-form pass writes: the last three characters become "lfm".
    static std::string lazarusFormPath(const std::string& formPath);

private:
    // The engine's two rewriters, through its dispatch, by the kind of file.
    class Rewriter : public FileRewriter {
    public:
        explicit Rewriter(ConverterEngine& engine, Host& host) : engine_(engine), host_(host) {}
        void rewrite(const std::string& path, FileKind kind, std::string_view text, TStringList& lines,
                     ManualSteps& leftByHand) override;

    private:
        ConverterEngine& engine_;
        Host& host_;
    };

    void walk(const std::string& directory);
    void convertFile(const std::string& FilePath, const std::string& FileName);

    ConverterEngine& engine_;
    Host& host_;
    Disk& disk_;
    Rewriter rewriter_;
    TreeWalk walk_;  // the run's trees, each directory converted once
    PersistentFieldIndex fields_;
    bool fieldsCollected_ = false;
    FilePipeline pipeline_;
};

}  // namespace porter::converter
