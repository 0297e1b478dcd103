/*
 * Turns a Delphi project into its Lazarus files: it gathers options and search folders, follows
 * uses clauses from the .dpr through a queue of units, and hands each output to the pipeline. A
 * form is made before its unit, whose rewrite needs the class changes found in the form. The
 * program and then the .lpi come last, since the walk over the units fills their packages, search
 * paths and named files. Folder listings, the index of unit files and the needs of converted units
 * serve later projects too; the project's own steps left by hand do not.
 */
#include "lazarus/project_converter.h"

#include <deque>
#include <filesystem>
#include <iterator>
#include <functional>

#include "common/encoding.h"
#include "common/errors.h"
#include "common/file_io.h"
#include "common/text_ops.h"
#include "common/tree_walk.h"
#include "converter/driver.h"
#include "converter/lazarus_form.h"
#include "lazarus/delphi_options.h"
#include "lazarus/fpc_unit.h"
#include "lazarus/lazarus_project.h"
#include "lazarus/lcl_form.h"
#include "lazarus/pascal_source.h"
#include "lazarus/support_units.h"
#include "lazarus/uses_mapping.h"

namespace porter::lazarus {
namespace {

// An empty directory returns the name bare, as a leading slash would make the path absolute.
std::string join(const std::string& dir, const std::string& name) {
    if (dir.empty()) return name;
    return dir.back() == '/' ? dir + name : dir + "/" + name;
}

// Only the last dot counts: My.Utils.pas gives My.Utils, and a name without a dot comes back
// whole.
std::string stemOf(const std::string& name) {
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

// The size test comes first because the subtraction is unsigned and would wrap around for a string
// shorter than the suffix.
bool endsWithIgnoreCase(std::string_view s, std::string_view suffix) {
    return s.size() >= suffix.size() && equalsIgnoreCase(s.substr(s.size() - suffix.size()), suffix);
}

// A rewriter that runs a function on the text; what it leaves by hand goes to the pipeline.
class TextRewriter : public FileRewriter {
public:
    explicit TextRewriter(std::function<std::string(std::string_view, ManualSteps&)> f) : f_(std::move(f)) {}
    void rewrite(const std::string&, FileKind, std::string_view text, TStringList& lines,
                 ManualSteps& leftByHand) override {
        lines.setText(f_(text, leftByHand));
    }

private:
    std::function<std::string(std::string_view, ManualSteps&)> f_;
};

void addSteps(const std::vector<LeftByHand>& told, ManualSteps& steps) {
    for (const LeftByHand& t : told) steps.push_back({t.line, t.message});
}

// The Lazarus form of a Delphi form: the converter's Lazarus-form pass, then
// only what the LCL reads. What the form step found is kept for the unit and
// the project.
class FormRewriter : public FileRewriter {
public:
    explicit FormRewriter(converter::ConverterEngine& engine) : engine_(engine) {}
    void rewrite(const std::string& path, FileKind, std::string_view text, TStringList& lines,
                 ManualSteps& leftByHand) override {
        lines.setText(text);
        converter::rewriteLazarusForm(engine_.rules(), quiet_, lines, path);
        // The pass changes no line's place: the form step's lines are the file's.
        // The form as Delphi wrote it still holds the persistent fields the
        // pass removed, from which an in-memory dataset gets its definitions.
        const std::string delphiText = isMultiByteUtf8(text) ? std::string(text) : toUtf8(text, "WINDOWS-1252");
        result = lclForm(lines.text(), {}, delphiText);
        lines.setText(result.text);
        for (const auto& [line, message] : result.leftByHand) leftByHand.push_back({line, message});
    }

    // Filled by rewrite and read by the caller after the pipeline has made the form; it stays as
    // constructed if rewrite did not run.
    LclFormResult result;

private:
    converter::ConverterEngine& engine_;
    NullHost quiet_;  // the run's host hears of the file from the pipeline
};

}  // namespace

// The engine is given quiet_, not the run's host. quiet_ is declared before engine_ in the class,
// so it exists when the engine is constructed.
ProjectConverter::ProjectConverter(Host& host, Disk& disk)
    : host_(host), disk_(disk), engine_(quiet_), pipeline_(host, disk) {
    engine_.setDisk(disk);
    pipeline_.setFailureLogged(true);
}

// Each folder is listed once and its entries kept for the life of the converter, so an entry
// created after that listing is not found here. An empty directory means the current one.
std::optional<std::string> ProjectConverter::entryOf(const std::string& directory, const std::string& name) {
    const std::string dir = directory.empty() ? "." : directory;
    auto it = listings_.find(dir);
    if (it == listings_.end()) it = listings_.emplace(dir, disk_.list(dir)).first;
    std::optional<std::string> found;
    for (const std::string& entry : it->second) {
        // An exact match wins even when an entry differing in letter case came earlier; without
        // one, the first such entry is returned.
        if (entry == name) return entry;
        if (!found && equalsIgnoreCase(entry, name)) found = entry;
    }
    return found;
}

// Rebuilds the path part by part with the spelling found on disk: ..\Lib\Utils becomes
// ../lib/utils where the entries are so named. One part not found gives nothing. An empty path or
// a lone dot gives an empty string, not nothing, and it stands for the starting folder itself.
std::optional<std::string> ProjectConverter::resolve(const std::string& directory, const std::string& relative) {
    std::string path;
    std::string dir = directory;
    std::string rest = relative;
    for (char& c : rest) {
        if (c == '\\') c = '/';
    }
    // An absolute path is only checked for existence; its letter case stays as written.
    if (rest.starts_with("/")) return disk_.status(rest).exists() ? std::optional<std::string>(rest) : std::nullopt;
    while (!rest.empty()) {
        const std::size_t slash = rest.find('/');
        const std::string part = rest.substr(0, slash);
        rest = slash == std::string::npos ? "" : rest.substr(slash + 1);
        if (part.empty() || part == ".") continue;
        std::string name = part;
        // A parent step is not looked up among the entries of the folder; it is kept as it stands.
        if (part != "..") {
            const std::optional<std::string> entry = entryOf(dir, part);
            if (!entry) return std::nullopt;
            name = *entry;
        }
        path = path.empty() ? name : path + "/" + name;
        dir = join(dir, name);
    }
    return path;
}

void ProjectConverter::tell(const std::string& message) { projectSteps_.push_back({0, message}); }

std::optional<std::string> ProjectConverter::unitInTrees(const std::string& unit) {
    // The index is built at the first request and then kept, so trees have to be added before that
    // to be searched.
    if (!unitFiles_) {
        unitFiles_.emplace();
        // The conversion's walk of the run's trees.
        TreeWalk walk(disk_);
        TreeWalk::Visitor visitor;
        visitor.file = [&](const std::string& path) {
            const std::string name = baseName(path);
            if (endsWithIgnoreCase(name, ".pas")) unitFiles_->emplace(lowerAscii(stemOf(name)), path);
        };
        for (const std::string& root : roots_) walk.addTree(root);
        for (const std::string& root : roots_) {
            // A root may be a single .dpr file, which has no tree to walk.
            if (disk_.status(root).isDirectory()) walk.visit(root, visitor);
        }
    }
    const auto [first, last] = unitFiles_->equal_range(lowerAscii(unit));
    // With Utils.pas in two folders nothing shows which one Delphi used, so the answer is nothing,
    // as when no file matches.
    if (first == last || std::next(first) != last) return std::nullopt;
    return first->second;
}

std::vector<std::string> ProjectConverter::findProjects(const std::string& directory) {
    TreeWalk walk(disk_);
    walk.addTree(directory);
    std::vector<std::string> projects;
    TreeWalk::Visitor visitor;
    visitor.file = [&](const std::string& path) {
        if (endsWithIgnoreCase(path, ".dpr")) projects.push_back(path);
    };
    walk.visit(directory, visitor);
    return projects;
}

void ProjectConverter::convertProject(const std::string& dprPath) {
    pipeline_.settle();
    host_.addMessage("-> Projet " + dprPath);
    // Steps kept from the previous project would otherwise be told again with this project's .lpi.
    projectSteps_.clear();
    convertFiles(dprPath);
}

void ProjectConverter::convertFiles(const std::string& dprPath) {
    const std::string dir = dirName(dprPath);
    // A .dpr path without a folder gives an empty project folder, which join leaves out and
    // entryOf lists as the current one.
    const std::string projectDir = dir.empty() || dir == dprPath ? "" : dir;
    const std::string dprName = baseName(dprPath);
    const std::string name = stemOf(dprName);
    const std::string dprText = disk_.read(dprPath);
    // A library is no program Lazarus can start.
    if (const PascalSource source(dprText); !source.code().empty() && source.is(source.code().front(), "library")) {
        // The test looked at the first code token, so comments and directives ahead of the word do
        // not hide it. The units of a library are not converted from here either.
        pipeline_.settle();
        host_.addMessage("-> " + dprPath + " : bibliothèque (library), pas de projet Lazarus fait pour elle");
        return;
    }

    DelphiOptions options;
    using Reader = void (*)(std::string_view, DelphiOptions&);
    // Every option file present is read, in this order, into the same options; a missing one is
    // skipped.
    const std::pair<const char*, Reader> readers[] = {{".dof", readDof}, {".cfg", readCfg}, {".dproj", readDproj}};
    for (const auto& [ext, read] : readers) {
        if (const std::optional<std::string> file = entryOf(projectDir, name + ext)) read(disk_.read(join(projectDir, *file)), options);
    }
    // The empty entry is the project folder, searched before the others. searchPaths leaves it
    // out, as it holds just the folders to name in the .lpi.
    std::vector<std::string> searchDirs{""};
    std::vector<std::string> searchPaths;
    for (const std::string& p : options.searchPaths) {
        if (const std::optional<std::string> onDisk = resolve(projectDir, p)) {
            searchDirs.push_back(*onDisk);
            searchPaths.push_back(*onDisk);
        } else {
            tell("chemin de recherche " + p + " introuvable");
        }
    }
    std::string outputDir = options.outputDir;
    // The output folder may not exist yet: its letter case is taken as written
    // where it does not.
    if (!outputDir.empty()) {
        if (const std::optional<std::string> onDisk = resolve(projectDir, outputDir)) outputDir = *onDisk;
    }

    // The units of the project: in-clauses first, then those found by name.
    std::map<std::string, std::string> units;  // lower-cased unit name -> path relative to the project
    // Kept in the order of the .dpr: these paths start the queue and become the unit list of the
    // .lpi.
    std::vector<std::string> inClauseUnits;
    ProgramContext program;
    // Free Pascal looks for a unit's file under the unit's name, all lower
    // and all upper case; any other spelling is named in the program.
    auto noteFileCase = [&](std::string_view unit, const std::string& rel) {
        const std::string file = baseName(rel);
        const std::string u(unit);
        // For unit Utils, the files Utils.pas, utils.pas and UTILS.PAS need no help, but uTils.pas
        // or Utils.PAS has to be named.
        if (file == u + ".pas" || file == lowerAscii(u) + ".pas" || file == upperAscii(u) + ".PAS") return;
        // A unit with an in-clause already has its path in the program.
        for (const std::string& in : inClauseUnits) {
            if (in == rel) return;
        }
        program.namedFiles.emplace_back(u, rel);
    };
    auto findUnit = [&](std::string_view unit) -> std::optional<std::string> {
        const std::string key = lowerAscii(unit);
        // A unit once found keeps its path for the whole project, so its file case is noted a
        // single time and later search folders cannot change the answer.
        if (auto it = units.find(key); it != units.end()) return it->second;
        for (const std::string& d : searchDirs) {
            const std::string fileName = std::string(unit) + ".pas";
            if (const std::optional<std::string> entry = entryOf(join(projectDir, d), fileName)) {
                const std::string rel = d.empty() ? *entry : d + "/" + *entry;
                units[key] = rel;
                noteFileCase(unit, rel);
                return rel;
            }
        }
        // Delphi found it in a folder of its own library path: when that
        // folder is in the tree, the project searches it too.
        if (mapDelphiUnit(unit)) return std::nullopt;
        // Names that mapDelphiUnit knows never get here, so a file in the trees that happens to
        // bear such a name is not taken for the unit.
        const std::optional<std::string> elsewhere = unitInTrees(std::string(unit));
        if (!elsewhere) return std::nullopt;
        // Both folders are made absolute first, since a relative path can only be worked out
        // between paths of the same kind. A project in /w/app and a unit in /w/lib give ../lib.
        const std::string base = std::filesystem::absolute(projectDir.empty() ? "." : projectDir).lexically_normal().string();
        const std::string dir = std::filesystem::absolute(dirName(*elsewhere)).lexically_normal().string();
        std::string relDir = std::filesystem::path(dir).lexically_relative(base).string();
        if (relDir == ".") relDir.clear();
        // The folder joins both lists: the next unit in it is found by name without the index, and
        // the .lpi tells Lazarus to search it.
        searchDirs.push_back(relDir);
        searchPaths.push_back(relDir);
        const std::string rel = relDir.empty() ? baseName(*elsewhere) : relDir + "/" + baseName(*elsewhere);
        units[key] = rel;
        noteFileCase(unit, rel);
        return rel;
    };
    program.programName = name;
    program.resourceOnDisk = [&](std::string_view res) { return entryOf(projectDir, std::string(res)); };
    program.sourceOnDisk = [&](std::string_view path) -> std::optional<std::string> {
        std::optional<std::string> onDisk = resolve(projectDir, std::string(path));
        // This first version of the callback collects as well as resolves. It is replaced after
        // the first reading, or making the program would add the same paths again.
        if (onDisk) inClauseUnits.push_back(*onDisk);
        return onDisk;
    };
    // Read once for its in-clauses before the units, so that their names are known.
    const UnitResult dprRead = makeLazarusProgram(dprText, program);
    // emplace keeps the first path when two in-clauses lead to the same unit name. Entered here,
    // these units are found by findUnit before it searches any folder.
    for (const std::string& rel : inClauseUnits) units.emplace(lowerAscii(stemOf(baseName(rel))), rel);
    program.projectUnit = [&](std::string_view unit) { return findUnit(unit).has_value(); };
    // The in-clauses are known now: the program, made at the end, only reads them.
    program.sourceOnDisk = [&](std::string_view path) { return resolve(projectDir, std::string(path)); };

    std::set<std::string> packages;
    // Support units the project's uses clauses need, by unit name.
    std::map<std::string, const SupportUnit*> support;
    // Gives the path of a project unit to queue. A support unit is noted only when the project has
    // no unit of that name, so the project's own file takes precedence.
    auto used = [&](const std::string& u) -> std::optional<std::string> {
        const std::string plain = plainUnitName(u);
        std::optional<std::string> rel = findUnit(plain);
        if (const SupportUnit* s = rel ? nullptr : supportUnitFor(plain)) support.emplace(std::string(s->unit), s);
        return rel;
    };
    std::deque<std::string> queue(inClauseUnits.begin(), inClauseUnits.end());
    for (const std::string& u : dprRead.usesUnits) {
        if (const std::optional<std::string> rel = used(u)) queue.push_back(*rel);
    }
    std::set<std::string> queued;
    while (!queue.empty()) {
        const std::string rel = queue.front();
        queue.pop_front();
        // Units may use each other in a circle: when A uses B and B uses A, the second A is
        // dropped here and the queue runs empty.
        if (!queued.insert(rel).second) continue;
        const std::string path = join(projectDir, rel);
        // This comes before any output for the unit, so neither the unit nor a form beside it is
        // written outside the trees. Its uses clauses are not followed either.
        if (!trees_.contains(path)) {
            tell("unité " + path + " hors de l'arborescence donnée : utilisée telle quelle, non convertie");
            continue;
        }
        const std::string unitDir = dirName(path) == path ? "" : dirName(path);
        UnitContext context;
        context.projectUnit = program.projectUnit;
        context.caseOnDisk = [&, unitDir](std::string_view literal) -> std::optional<std::string> {
            const std::string written(literal);
            // A literal with a drive colon, a wildcard or another character barred from Windows
            // file names, or one that begins with a dot, is not taken for a relative file path.
            if (written.find_first_of(":*?<>|\"") != std::string::npos || written.find('.') == 0) return std::nullopt;
            for (const std::string& base : {projectDir, unitDir}) {
                const std::optional<std::string> onDisk = resolve(base, written);
                std::string asWritten = written;
                for (char& c : asWritten) {
                    if (c == '\\') c = '/';
                }
                // An answer is given only for a regular file spelled differently on disk:
                // Data\Logo.bmp gives data/logo.bmp if that is its name. A backslash alone is no
                // difference, as both sides are compared with forward slashes.
                if (onDisk && *onDisk != asWritten && disk_.status(join(base, *onDisk)).isRegular()) return onDisk;
                // The first folder where the path resolves settles the matter, the project's
                // before the unit's, even when there is nothing to correct.
                if (onDisk) return std::nullopt;
            }
            return std::nullopt;
        };
        const std::string unitName = baseName(rel);
        if (const std::optional<std::string> form = entryOf(unitDir, stemOf(unitName) + ".dfm")) {
            context.hasForm = true;
            // FPC reads {$R *.lfm} as the unit file's own name with .lfm.
            const std::string lfm = stemOf(unitName) + ".lfm";
            // The form is made for each project that reaches the unit, even if the unit itself is
            // already done, so its packages are collected each time.
            FormRewriter forms(engine_);
            pipeline_.make(join(unitDir, *form), join(unitDir, lfm), lfm, forms);
            context.classChanges = forms.result.classChanges;
            context.formUnits = forms.result.units;
            context.droppedComponents = forms.result.droppedComponents;
            packages.insert(forms.result.packages.begin(), forms.result.packages.end());
        }
        // The real path is the key, so a unit reached through different relative paths or a
        // symbolic link counts as one file.
        const std::string real = disk_.realPath(path);
        if (unitsDone_.count(real) == 0) {
            TextRewriter rewriter([&](std::string_view text, ManualSteps& steps) {
                UnitResult result = rewriteUnitForFpc(text, context);
                addSteps(result.leftByHand, steps);
                // Recorded inside the rewriter: a unit whose rewrite did not run or threw has no
                // entry, and the lookup after process then adds nothing for it.
                unitsDone_[real] = {result.packages, result.usesUnits};
                return std::move(result.text);
            });
            pipeline_.process(path, unitName, rewriter);
        }
        // Also reached for a unit converted by an earlier project, whose stored needs now feed
        // this project's packages and queue.
        if (const auto done = unitsDone_.find(real); done != unitsDone_.end()) {
            packages.insert(done->second.packages.begin(), done->second.packages.end());
            for (const std::string& u : done->second.usesUnits) {
                if (const std::optional<std::string> found = used(u)) queue.push_back(*found);
            }
        }
    }

    // Beside the program, where Free Pascal looks first for the units it uses.
    for (const auto& [unit, s] : support) {
        // The set of support units is complete only now that the queue is empty, since any unit
        // could have added one.
        const std::string file = unit + ".pas";
        // The content is fixed, so the text handed in, which comes from the .dpr, is ignored.
        TextRewriter supportRewriter([s = s](std::string_view, ManualSteps&) { return std::string(s->text); });
        pipeline_.make(dprPath, join(projectDir, file), file, supportRewriter);
    }

    const std::string lpr = name + ".lpr";
    TextRewriter programRewriter([&](std::string_view text, ManualSteps& steps) {
        UnitResult result = makeLazarusProgram(text, program);
        addSteps(result.leftByHand, steps);
        packages.insert(result.packages.begin(), result.packages.end());
        return std::move(result.text);
    });
    // Made after the units, because findUnit added to namedFiles while they were walked. Its
    // rewriter adds the program's own packages, so the project file has to wait for it.
    pipeline_.make(dprPath, join(projectDir, lpr), lpr, programRewriter);

    // Filled by copying, so it must stay below the making of the program, which can still add
    // packages and, through findUnit, search paths.
    LazarusProject project;
    project.name = name;
    project.units = inClauseUnits;
    project.searchPaths = searchPaths;
    project.outputDir = outputDir;
    project.packages = packages;
    const std::string lpi = name + ".lpi";
    // What concerns the project as a whole is told with its project file.
    TextRewriter projectRewriter([&](std::string_view, ManualSteps& steps) {
        // Search paths not found and units outside the trees were told along the way; by this
        // point the list for the project is complete.
        steps.insert(steps.end(), projectSteps_.begin(), projectSteps_.end());
        return lpiText(project);
    });
    pipeline_.make(dprPath, join(projectDir, lpi), lpi, projectRewriter);
}

}  // namespace porter::lazarus
