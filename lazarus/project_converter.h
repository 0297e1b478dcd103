#pragma once
// The Lazarus project made beside a Delphi project, in one run with no
// question: NAME.lpr and NAME.lpi from NAME.dpr, each unit of the project
// rewritten so that Free Pascal compiles it while Delphi still does, and the
// Lazarus form (.lfm) beside each Delphi form. Every file goes through the
// file pipeline (read, rewrite, check, written only when new or changed,
// logged); the .dpr, the .dfm files and the .res files are only read.
//
// The units converted are those the .dpr names with an in-clause and those
// their uses clauses name that are found beside the project or in its search
// paths, inside the trees of the run; a unit outside them is used as it is.
// What the conversion cannot do goes, as steps left by hand, with the file it
// concerns (the .dpr for the project as a whole), so the pipeline logs it as
// "path:line: message" and the run's summary counts it.

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "common/disk.h"
#include "common/host.h"
#include "common/tree_bounds.h"
#include "converter/converter_engine.h"
#include "pipeline/file_pipeline.h"

namespace porter::lazarus {

class ProjectConverter {
public:
    // disk is the run's: a dry run's writes nothing, a backup run's keeps originals.
    ProjectConverter(Host& host, Disk& disk);

    // A tree (directory or .dpr file) of the run: nothing outside the trees is written.
    void addTree(const std::string& path) {
        trees_.addRoot(path);
        roots_.push_back(path);
    }

    // Converts the project whose Delphi project file is dprPath; logs
    // "-> Projet <dprPath>", then its files, each with what it leaves by hand.
    void convertProject(const std::string& dprPath);
    // The .dpr files of the tree below directory, walked as convert walks it.
    std::vector<std::string> findProjects(const std::string& directory);

    // Runs work (which calls convertProject) through the pipeline, waiting
    // for the last write.
    void run(const std::function<void()>& work) { pipeline_.run(work); }

private:
    // The name of the entry of directory whose name is name, letter case
    // aside (the exact name first); nothing when there is none.
    std::optional<std::string> entryOf(const std::string& directory, const std::string& name);
    // A relative path ('\' or '/') resolved the same way from directory.
    std::optional<std::string> resolve(const std::string& directory, const std::string& relative);
    // The one unit file of that name (letter case aside) in the run's trees,
    // for a unit Delphi found through its own library path; nothing when
    // there is none or more than one.
    std::optional<std::string> unitInTrees(const std::string& unit);
    // A step left by hand for the project as a whole.
    void tell(const std::string& message);
    void convertFiles(const std::string& dprPath);

    Host& host_;
    Disk& disk_;
    NullHost quiet_;
    converter::ConverterEngine engine_;  // the Lazarus-form pass
    TreeBounds trees_;
    std::vector<std::string> roots_;
    std::optional<std::multimap<std::string, std::string>> unitFiles_;  // lower-cased unit name -> path
    std::map<std::string, std::vector<std::string>> listings_;
    ManualSteps projectSteps_;
    // What each unit converted in this run needs, by real path: a unit two
    // projects share is converted once, and the second project still
    // requires its packages and reaches the units it uses.
    struct UnitNeeds {
        std::set<std::string> packages;
        std::vector<std::string> usesUnits;
    };
    std::map<std::string, UnitNeeds> unitsDone_;
    FilePipeline pipeline_;
};

}  // namespace porter::lazarus
