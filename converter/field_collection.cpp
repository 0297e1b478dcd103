// The driver's first pass: before a run converts anything, it reads which
// persistent fields the units of the run declare, so that the Pascal rewriting
// rewrites the references to them, and only those, whichever unit holds them.

#include <array>
#include <exception>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "common/disk.h"
#include "common/file_io.h"
#include "common/file_kind.h"
#include "common/text_ops.h"
#include "common/tree_walk.h"
#include "converter/driver.h"
#include "forms/form_files.h"
#include "pipeline/worker_pool.h"

namespace porter::converter {
namespace {

// A unit's form file has the unit's name with the extension .dfm or .lfm, in
// any case. The Delphi form comes first: a Lazarus form written from it has
// lost its field objects.
constexpr std::array<std::string_view, 2> kFormExtensions = {".dfm", ".lfm"};

// The form files of one directory, by lower-case name without the extension.
using FormsByStem = std::map<std::string, std::string>;

FormsByStem formsOf(const std::vector<std::string>& files) {
    FormsByStem forms;
    for (std::string_view ext : kFormExtensions) {
        for (const std::string& path : files) {
            const std::string name = lowerAscii(baseName(path));
            if (name.size() > ext.size() && name.compare(name.size() - ext.size(), ext.size(), ext) == 0) {
                forms.emplace(name.substr(0, name.size() - ext.size()), path);  // a .dfm stays first
            }
        }
    }
    return forms;
}

// The stem a unit shares with its form: the name before its ".pas".
std::string unitStem(const std::string& path) {
    const std::string name = lowerAscii(baseName(path));
    return name.substr(0, name.rfind(".pas"));
}

// What the collection takes from one unit, read and parsed on a worker.
struct Unit {
    std::string path;
    std::string form;  // its form file, "" when it has none in the run
    bool read = false;
    UnitDeclarations declarations;
    std::string root;  // the class of its form's root object
    IdentifierMap<FormField> inForm;
};

class Collector {
public:
    // walk: the conversion's trees, so that the collection reads nothing
    // behind a link that the conversion would not follow.
    Collector(PersistentFieldIndex& index, Disk& disk, const TreeWalk& walk)
        : index_(index), disk_(disk), walk_(walk.sameTrees()) {}

    // The units of the tree below directory, as the conversion will walk them.
    void walk(const std::string& directory) {
        TreeWalk::Visitor visitor;
        visitor.listed = [this](const std::string& dir, const DirectoryListing& listing) {
            formsByDirectory_.emplace(withSlash(dir), formsOf(listing.files));
        };
        visitor.file = [this](const std::string& path) { file(path); };
        try {
            walk_.visit(directory, visitor);
        } catch (const std::exception&) {
            // A listing cut short: the conversion reports it in its turn.
        }
    }

    // A unit named alone, or found by the walk.
    void file(const std::string& path) {
        if (fileKindOf(path) != FileKind::Pascal) return;
        // A bare name lies in the current directory; "" would list "/".
        const std::size_t slash = path.rfind('/');
        const std::string directory = slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
        auto it = formsByDirectory_.find(directory);
        if (it == formsByDirectory_.end()) {
            FormsByStem forms;
            try {
                forms = formsOf(listDirectory(directory, disk_).files);
            } catch (const std::exception&) {
            }
            it = formsByDirectory_.emplace(directory, std::move(forms)).first;
        }
        Unit u;
        u.path = path;
        if (const auto form = it->second.find(unitStem(path)); form != it->second.end() && walk_.staysInTree(form->second)) {
            u.form = form->second;
        }
        units_.push_back(std::move(u));
    }

    // Reads and parses the units, on the workers when there are several, then
    // adds them to the index in the order of the walk. Which of their classes
    // are form, data module and frame classes is known once every unit's
    // classes are.
    void finish(unsigned workers) {
        if (workers > 1 && units_.size() > 1) {
            WorkerPool pool(workers);
            pool.forEach(units_.size(), [this](std::size_t i) { read(units_[i]); });
        } else {
            for (Unit& u : units_) read(u);
        }
        for (const Unit& u : units_) {
            if (u.read) index_.addClasses(u.declarations, u.root);
        }
        for (const Unit& u : units_) {
            if (u.read) index_.addUnit(u.path, u.declarations, u.inForm);
        }
        units_.clear();
    }

private:
    static std::string withSlash(const std::string& dir) { return dir.empty() || dir.back() != '/' ? dir + '/' : dir; }

    void read(Unit& u) {
        const std::string text = readText(u.path);
        // A unit left out here reads its own declarations when it is converted.
        if (text.empty()) return;
        u.read = true;
        u.declarations = readUnitDeclarations(text);
        // Only a unit that declares fields needs its form: for their datasets,
        // and for the root class, whose designer's part holds persistent fields.
        if (!u.declarations.fields.empty() && !u.form.empty()) {
            const std::string form = readFormText(u.form);
            u.root = formRootClass(form);
            IdentifierMap<bool> wanted;
            for (const auto& f : u.declarations.fields) wanted.emplace(f.name, true);
            u.inForm = readFormFields(form, wanted);
        }
    }

    // The text of a form file: a binary form's is the text Delphi writes for
    // it, so that its fields' datasets and FieldNames are known too. Empty
    // when the form cannot be read.
    std::string readFormText(const std::string& path) {
        if (!disk_.status(path).isRegular()) return {};
        try {
            std::string bytes = disk_.read(path);
            if (forms::isBinaryForm(bytes)) return forms::binaryFormToText(bytes, path);
            if (isBinaryContent(bytes)) return {};
            return bytes;
        } catch (const std::exception&) {
            return {};
        }
    }

    // The text of a file, empty when it cannot be read as text.
    std::string readText(const std::string& path) {
        // Reading a pipe or a device named like a unit would wait for ever.
        if (!disk_.status(path).isRegular()) return {};
        try {
            std::string text = disk_.read(path);
            if (isBinaryContent(text)) return {};
            return text;
        } catch (const std::exception&) {
            return {};
        }
    }

    PersistentFieldIndex& index_;
    Disk& disk_;
    TreeWalk walk_;
    std::map<std::string, FormsByStem> formsByDirectory_;
    std::vector<Unit> units_;
};

}  // namespace

void Driver::collectPersistentFields(const std::vector<std::string>& paths) {
    fieldsCollected_ = true;
    // The earlier rules rewrite no field reference.
    if (engine_.revision() != Revision::Current) return;
    fields_ = PersistentFieldIndex();
    // No yield here: the host's hook runs once after each converted file.
    Collector collector(fields_, disk_, walk_);
    for (const std::string& path : paths) {
        if (path.empty()) continue;
        const FileStatus status = disk_.status(path);
        if (!status.exists()) continue;
        if (status.isDirectory()) {
            collector.walk(path);
        } else {
            collector.file(path);
        }
    }
    collector.finish(pipeline_.workers());
    engine_.setPersistentFields(&fields_);
}

}  // namespace porter::converter
