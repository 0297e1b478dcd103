/*
 * Shows windows holding a TOnFormInfoIni, lets it restore or store their controls, and checks both
 * the controls and the INI text. Showing a window triggers the read and closing it triggers the
 * write; some tests call ExecuteRead, ExecuteWrite or LaFormDestroy directly instead. The
 * component is a child of its window, while the UserIni behind it is shared through a shared_ptr
 * by the fixture and the windows of a test. The fixture therefore frees the open INI object before
 * it rewrites the file or reads it afresh. Handlers and options must be set before the show, since
 * that is when reading happens.
 */
#include "windows/formstate/U_OnFormInfoIni.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "common/file_io.h"
#include "testing/temp_dir.h"

// Stand-ins for project widgets known to the component by class name only.
namespace test {

// Reached through the Directory property and the Change signal. The tests listen to Change to
// learn how often, and with what text, the component sets the directory.
class TDirectoryEdit : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString Directory READ Directory WRITE setDirectory NOTIFY Change)
public:
    explicit TDirectoryEdit(QWidget* parent = nullptr) : QWidget(parent), edit_(new QLineEdit(this)) {
        // A named inner part: it belongs to the directory edit, not to the window.
        edit_->setObjectName("edit");
        // The button has no object name and belongs to this widget, so the class also carries an
        // unnamed inner control.
        new QToolButton(this);
    }
    QString Directory() const { return edit_->text(); }
    void setDirectory(const QString& d) {
        edit_->setText(d);
        // Emitted on every call, even when the text stays the same, unlike QLineEdit's
        // textChanged. A count of Change is thus a count of calls to this setter.
        emit Change();
    }
signals:
    void Change();

private:
    QLineEdit* edit_;
};

// An edit bound to a data source.
class TDBEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(QObject* DataSource READ DataSource)
public:
    using QLineEdit::QLineEdit;
    // Always null, so the test using this class gets its result from a control whose property
    // exists but holds no source.
    QObject* DataSource() const { return nullptr; }
};

// A window that fills its filter list when shown and may refuse to close.
class ShowFillingForm : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QObject* IniComponent READ IniComponent WRITE setIniComponent)
public:
    // Empty until the window is shown. An index applied before showEvent has run would find no
    // item to select.
    QComboBox* combo = new QComboBox(this);
    bool refuseClose = false;
    QObject* IniComponent() const { return ini_; }
    // The tests never call this themselves. One of them expects IniComponent() to return the
    // component right after its construction, so the component has to come in through the
    // property.
    void setIniComponent(QObject* c) { ini_ = c; }

protected:
    void showEvent(QShowEvent*) override {
        // Filling just an empty list keeps a second show from appending six more entries and
        // leaves the current index alone.
        if (combo->count() == 0) combo->addItems({"a", "b", "c", "d", "e", "f"});
    }
    void closeEvent(QCloseEvent* e) override {
        // An ignored close event makes QWidget::close() return false and leaves the window open.
        // Otherwise the event stays accepted, as Qt delivers it, and the close goes through.
        if (refuseClose) e->ignore();
    }

private:
    QObject* ini_ = nullptr;
};

// Controls of two kinds: a number edit is a line edit, a colour box a combo box,
// and this directory edit a line edit too.
class TExtNumEdit : public QLineEdit {
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;
};
// Value is stored apart from the combo box's items and index, so a single control has a colour, an
// index and a list that can be kept or refused separately.
class TColorBox : public QComboBox {
    Q_OBJECT
    Q_PROPERTY(int Value READ Value WRITE setValue)
public:
    using QComboBox::QComboBox;
    int Value() const { return value_; }
    void setValue(int v) { value_ = v; }

private:
    int value_ = 0;
};
// Adds nothing to QLineEdit but its class name, and has no Directory property. The order test
// expects it to be offered as a plain edit first and as a directory edit second.
class TJvDirectoryEdit : public QLineEdit {
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;
};

// A window that hands its state over from its destructor.
class DestroyedForm : public QWidget {
public:
    porter::TOnFormInfoIni* ini = nullptr;
    // A derived destructor's body runs before ~QWidget deletes the children. Here the component
    // and the controls, all children of the window, can still be used; once the body has ended
    // they go.
    ~DestroyedForm() override {
        if (ini) ini->LaFormDestroy(this);
    }
};

}  // namespace test

namespace porter {
namespace {

namespace fs = std::filesystem;
using F = TOnFormInfoIni;

// Keeps one QApplication alive around the whole run, because Qt needs it before the first QWidget
// is built.
class QtEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        // Qt picks its platform plugin while QApplication is constructed, so the variable has to
        // be set before that. The offscreen plugin lets windows be shown without a display.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // QApplication holds a reference to argc and uses argv for as long as it lives, so these
        // must outlast SetUp. Locals without static would leave it with dangling data.
        static int argc = 1;
        static char name[] = "formstate_component_tests";
        static char* argv[] = {name, nullptr};
        app_ = std::make_unique<QApplication>(argc, argv);
    }
    // Destroys the application while main is still running, rather than during static destruction.
    void TearDown() override { app_.reset(); }

private:
    std::unique_ptr<QApplication> app_;
};
// Registered during static initialisation, so it is in place before the tests start. GoogleTest
// takes ownership of the environment and deletes it, so kQt must not be deleted.
const auto* const kQt = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

// The converter's window: Form1 keeps its check box, filter entry and directory.
struct ConverterWindow {
    // Owns the whole window: panels, controls and component are its descendants through Qt
    // parents. The raw pointers below are valid as long as this one is and must not be deleted.
    std::unique_ptr<QWidget> form = std::make_unique<QWidget>();
    QWidget* Panel1 = nullptr;
    QComboBox* FilterComboBox = nullptr;
    QCheckBox* ch_utf8 = nullptr;
    test::TDirectoryEdit* DirectoryEdit = nullptr;
    QPlainTextEdit* Messages = nullptr;
    QListWidget* FileListBox = nullptr;
    F* OnFormInfoIni = nullptr;

    explicit ConverterWindow(std::shared_ptr<UserIni> files) {
        form->setObjectName("Form1");
        OnFormInfoIni = new F(form.get(), std::move(files));
        OnFormInfoIni->setObjectName("OnFormInfoIni");
        // Of these four kinds, three find a control to keep here. The two QListWidgets are list
        // boxes, which come under feTListBox and feTListValue, so FileListBox leaves no key
        // although it has a current row.
        OnFormInfoIni->setSaveEdits(F::feTCheck | F::feTComboValue | F::feTDirectoryEdit | F::feTListView);
        Panel1 = named<QWidget>(form.get(), "Panel1");
        FilterComboBox = named<QComboBox>(Panel1, "FilterComboBox");
        FilterComboBox->addItems({"Tous les fichiers (*.*)", "Fichiers DELPHI et LAZARUS", "Fichiers projet",
                                  "Unités DELPHI", "Propriétés DELPHI", "Propriétés LAZARUS"});
        named<QPushButton>(Panel1, "Convertir");
        ch_utf8 = named<QCheckBox>(Panel1, "ch_utf8");
        // Starts checked so that a stored 0 makes a visible difference when it is restored.
        ch_utf8->setChecked(true);
        auto* panel2 = named<QWidget>(form.get(), "Panel2");
        DirectoryEdit = named<test::TDirectoryEdit>(panel2, "DirectoryEdit");
        FileListBox = named<QListWidget>(form.get(), "FileListBox");
        FileListBox->addItems({"Unit1.pas", "Unit1.dfm"});
        FileListBox->setCurrentRow(1);
        named<QListWidget>(form.get(), "FileListBoxLang2");
        Messages = named<QPlainTextEdit>(form.get(), "Messages");
        Messages->setPlainText("-> Tout est fini .");
    }

    template <class W>
    static W* named(QWidget* parent, const char* name) {
        // The parent takes ownership. The object name matters as much as the widget, since it
        // becomes the key, or part of the key or section name, under which the state is stored.
        auto* w = new W(parent);
        w->setObjectName(name);
        return w;
    }
};

// Gives each test its own directory tree and a UserIni working inside it, so stored state does not
// pass from one test to another.
class OnFormInfoIniTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(root_ / "home/bin");
        std::ofstream(root_ / "home/bin/porter") << "";
        files_ = std::make_shared<UserIni>(
            IniPaths{(root_ / "home/bin/porter").string(), (root_ / "home").string(), "", ""});
        // The tests read and write the file at this path directly, so it has to be the one that
        // UserIni settles on for the paths given above.
        iniPath_ = (root_ / "home/bin/user_config.ini").string();
    }
    void TearDown() override { files_.reset(); }

    void writeIni(const std::string& content) {
        // The shared object goes before the file is replaced, so that the next window reads the
        // new text and not values held in memory.
        files_->FreeUserIni();
        // The temporary stream is flushed and closed at the end of the statement, so the file is
        // complete when the caller goes on.
        std::ofstream(iniPath_) << content;
    }
    // The file as stored, read afresh.
    std::unique_ptr<TIniFile> stored() {
        // This also closes the object the windows share, so a check of IsOpen() has to come before
        // a call to stored(). The result is a separate object that does not follow later writes.
        files_->FreeUserIni();
        return std::make_unique<TIniFile>(iniPath_);
    }
    // Works on a copy and orders by byte value, so capitals come before small letters:
    // DirectoryEdit, FilterComboBox.ItemIndex, ch_utf8.
    static std::vector<std::string> sorted(std::vector<std::string> v) {
        std::sort(v.begin(), v.end());
        return v;
    }
    std::string dir(const char* name) {
        fs::create_directories(root_ / name);
        return (root_ / name).string();
    }

    testing::TempDir tmp_{"porter_formstate"};
    // Initialised from tmp_, so it must stay declared after it.
    const fs::path root_ = tmp_.root();
    std::string iniPath_;
    std::shared_ptr<UserIni> files_;
};

TEST_F(OnFormInfoIniTest, ConverterWindowKeepsCheckBoxFilterAndDirectory) {
    const std::string project = dir("projet");
    {
        ConverterWindow w(files_);
        w.form->show();
        w.ch_utf8->setChecked(false);
        w.FilterComboBox->setCurrentIndex(3);
        w.DirectoryEdit->setDirectory(QString::fromStdString(project));
        EXPECT_TRUE(w.form->close());
    }
    auto ini = stored();
    EXPECT_EQ(sorted(ini->ReadSection("Form1")),
              (std::vector<std::string>{"DirectoryEdit", "FilterComboBox.ItemIndex", "ch_utf8"}));
    EXPECT_EQ(ini->ReadString("Form1", "ch_utf8", ""), "0");
    EXPECT_EQ(ini->ReadString("Form1", "FilterComboBox.ItemIndex", ""), "3");
    EXPECT_EQ(ini->ReadString("Form1", "DirectoryEdit", ""), project);
    // The test itself writes nothing to "parametres", yet that section is expected, and ahead of
    // the window's.
    EXPECT_EQ(ini->ReadSections(), (std::vector<std::string>{"parametres", "Form1"}));

    ConverterWindow again(files_);
    QStringList changes;
    // Connected before the show, because the directory is restored during it. The list compared
    // below must hold one entry, so a second setting of the directory would fail the test even
    // with the same text.
    QObject::connect(again.DirectoryEdit, &test::TDirectoryEdit::Change,
                     [&] { changes << again.DirectoryEdit->Directory(); });
    again.form->show();
    EXPECT_FALSE(again.ch_utf8->isChecked());
    EXPECT_EQ(again.FilterComboBox->currentIndex(), 3);
    EXPECT_EQ(changes, QStringList{QString::fromStdString(project)});
    // The default options free the INI object after reading.
    EXPECT_FALSE(files_->IsOpen());
}

TEST_F(OnFormInfoIniTest, WindowDestroyedWritesWhileItsControlsExist) {
    auto* form = new test::DestroyedForm;
    form->setObjectName("Form2");
    form->ini = new F(form, files_);
    form->ini->setSaveEdits(F::feTEdit);
    auto* edit = new QLineEdit(form);
    edit->setObjectName("ed_Nom");
    form->show();
    edit->setText("Durand");
    int destroyed = 0;
    // Set after the show and before the delete. The counter must end at 1, so the destruction that
    // follows LaFormDestroy must not report the window a second time.
    form->ini->OnFormDestroy = [&](QObject*) { ++destroyed; };
    // The window is deleted without being closed first, so its state is handed over by the
    // destructor's call to LaFormDestroy.
    delete form;
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(stored()->ReadString("Form2", "ed_Nom", ""), "Durand");
}

// A window and the one it opens share their INI object: kept in memory (no
// store after each write, no freeing after each read), both sections reach
// the file when the object goes, neither store replacing the other's.
TEST_F(OnFormInfoIniTest, WindowsSharingTheObjectKeepBothSections) {
    // Leaves out the options that store after a write and free after a read, so both windows work
    // on one object that stays open until its owners are gone.
    const auto inMemory = F::TLoadOptions(F::loAutoLoad | F::loAutoWrite);
    {
        ConverterWindow main(files_);
        main.OnFormInfoIni->setOptions(inMemory);
        QWidget second;
        second.setObjectName("Form2");
        // Takes the first window's UserIni instead of creating one. Two separate objects would
        // each hold their own picture of the file, and the later store could drop the other's
        // section.
        auto* c = new F(&second, main.OnFormInfoIni->IniFiles());
        c->setOptions(inMemory);
        c->setSaveEdits(F::feTEdit);
        auto* edit = ConverterWindow::named<QLineEdit>(&second, "ed_Nom");
        main.form->show();
        second.show();
        main.ch_utf8->setChecked(false);
        edit->setText("Durand");
        EXPECT_TRUE(second.close());
        EXPECT_TRUE(main.form->close());
        EXPECT_TRUE(files_->IsOpen());
    }
    // The windows gave up their references at the end of the block, so this releases the fixture's
    // own and the object is stored. The file is then opened directly because stored() would use
    // the now empty files_.
    files_.reset();
    TIniFile ini(iniPath_);
    EXPECT_EQ(ini.ReadString("Form1", "ch_utf8", ""), "0");
    EXPECT_EQ(ini.ReadString("Form2", "ed_Nom", ""), "Durand");
}

TEST_F(OnFormInfoIniTest, WindowSectionErasedBeforeEachWriteListSectionsOnlyWhenRewritten) {
    // Gone is a key that no control owns, so it can disappear only if the section is erased. The
    // other two sections hold lists in the L1, Count form, stored outside the window's section.
    writeIni("[Form1]\nGone=1\n[FilterComboBox]\nL1=old\nCount=1\n[Form1-Messages]\nL1=old memo\nCount=1\n");
    {
        ConverterWindow w(files_);
        // Replaces the set chosen in the constructor. With check boxes alone kept, the write has
        // no reason to touch the combo box and memo sections.
        w.OnFormInfoIni->setSaveEdits(F::feTCheck);
        w.form->show();
        w.form->close();
    }
    auto ini = stored();
    EXPECT_EQ(ini->ReadSection("Form1"), (std::vector<std::string>{"ch_utf8"}));
    EXPECT_EQ(ini->ReadString("FilterComboBox", "L1", ""), "old");
    EXPECT_EQ(ini->ReadString("Form1-Messages", "L1", ""), "old memo");
    {
        ConverterWindow w(files_);
        w.OnFormInfoIni->setSaveEdits(F::feTCheck | F::feTComboBox | F::feTMemo);
        w.form->show();
        // The stored lists came back.
        EXPECT_EQ(w.FilterComboBox->count(), 1);
        EXPECT_EQ(w.Messages->toPlainText(), "old memo");
        w.FilterComboBox->clear();
        w.FilterComboBox->addItems({"*.pas", "*.dfm"});
        // The empty middle line checks that a blank entry keeps its place: three lines must come
        // back, not two.
        w.Messages->setPlainText("ligne 1\n\nligne 3");
        w.form->close();
    }
    ini = stored();
    std::vector<std::string> lines;
    ASSERT_TRUE(ReadStringList(*ini, "FilterComboBox", lines));
    EXPECT_EQ(lines, (std::vector<std::string>{"*.pas", "*.dfm"}));
    ASSERT_TRUE(ReadStringList(*ini, "Form1-Messages", lines));
    EXPECT_EQ(lines, (std::vector<std::string>{"ligne 1", "", "ligne 3"}));
}

// A window's control of class W, named "c".
template <class W>
std::function<QWidget*(QWidget*)> one() {
    // Hides the class W behind a plain QWidget pointer, so controls of different classes fit in
    // one table.
    return [](QWidget* form) -> QWidget* { return ConverterWindow::named<W>(form, "c"); };
}

// The readers, then the writers, that recognise a control are asked in their
// order whether their kind is kept, until one that is kept ends the control
// (the plain edit's writer and the item lists go on to the next).
TEST_F(OnFormInfoIniTest, KindsAreTriedInTheReadingAndTheWritingOrder) {
    using Kinds = std::vector<F::TSaveEdit>;
    struct Case {
        const char* name;
        std::function<QWidget*(QWidget*)> make;
        F::TSaveEdits kept;
        Kinds read, write;
    };
    // A combo box is offered its items before its index when read, since an index can be selected
    // only once the item is there. Writing has no such need and goes the other way round. For a
    // colour box with nothing kept, that gives colour, items, index when read and colour, index,
    // items when written.
    const Case cases[] = {
        {"number edit, nothing kept", one<test::TExtNumEdit>(), {},
         {F::feTEdit, F::feTCurrencyEdit}, {F::feTEdit, F::feTCurrencyEdit}},
        {"number edit, plain edit kept: ends the reading, not the writing", one<test::TExtNumEdit>(),
         F::feTEdit, {F::feTEdit}, {F::feTEdit, F::feTCurrencyEdit}},
        {"directory edit on a line edit, nothing kept", one<test::TJvDirectoryEdit>(), {},
         {F::feTEdit, F::feTDirectoryEdit}, {F::feTEdit, F::feTDirectoryEdit}},
        {"colour box, nothing kept", one<test::TColorBox>(), {},
         {F::feTColorCombo, F::feTComboBox, F::feTComboValue}, {F::feTColorCombo, F::feTComboValue, F::feTComboBox}},
        {"colour box, colour kept", one<test::TColorBox>(), F::feTColorCombo,
         {F::feTColorCombo}, {F::feTColorCombo}},
        {"combo box, items kept: values still tried", one<QComboBox>(), F::feTComboBox,
         {F::feTComboBox, F::feTComboValue}, {F::feTComboValue, F::feTComboBox}},
        {"list box, values kept: items still written", one<QListWidget>(), F::feTListValue,
         {F::feTListBox, F::feTListValue}, {F::feTListValue, F::feTListBox}},
        {"tree, nothing kept: its column layout only", one<QTreeWidget>(), {}, {F::feTListView},
         {F::feTListView}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget form;
        form.setObjectName("Form1");
        auto* component = new F(&form, files_);
        // Sets the low 22 bits, so that whether a kind is kept depends on the handler's answer
        // below and not on this mask.
        component->setSaveEdits(F::TSaveEdits(0x3FFFFF));
        QWidget* control = c.make(&form);
        Kinds offered;
        component->OnReadWriteComponent = [&](QObject* comp, F::TSaveEdit kind, TIniFile*, bool& keep) {
            // Other objects are passed to the handler too. Without this filter their kinds would
            // mix with those of the control being tested.
            if (comp != control) return;
            offered.push_back(kind);
            // Answers for the kind offered. With nothing kept the answer is always no, which makes
            // the component go through all the kinds it recognises for the control.
            keep = c.kept.testFlag(kind);
        };
        component->ExecuteRead(&form);
        EXPECT_EQ(offered, c.read);
        // Separates the two passes, so that the write is compared without the kinds offered by the
        // read.
        offered.clear();
        component->ExecuteWrite(&form);
        EXPECT_EQ(offered, c.write);
    }
}

TEST_F(OnFormInfoIniTest, DataAwareControlNeverKept) {
    // Both names have a stored value, so the bound edit keeping its text shows that it was passed
    // over, not that there was nothing to restore.
    writeIni("[Form1]\ned_Nom=restauré\ned_Base=restauré\n");
    QWidget form;
    form.setObjectName("Form1");
    auto* c = new F(&form, files_);
    c->setSaveEdits(F::feTEdit);
    auto* plain = ConverterWindow::named<QLineEdit>(&form, "ed_Nom");
    auto* bound = ConverterWindow::named<test::TDBEdit>(&form, "ed_Base");
    bound->setText("valeur de la base");
    form.show();
    EXPECT_EQ(plain->text(), QString::fromUtf8("restauré"));
    EXPECT_EQ(bound->text(), "valeur de la base");
    form.close();
    // The ed_Base key was in the file at the start. It is gone because the section is erased
    // before the write and the bound edit is not written again.
    EXPECT_EQ(stored()->ReadSection("Form1"), (std::vector<std::string>{"ed_Nom"}));
}

TEST_F(OnFormInfoIniTest, OnReadWriteComponentExcludesOneCheckBox) {
    writeIni("[Form1]\nch_a=0\nch_b=0\n");
    QWidget form;
    form.setObjectName("Form1");
    auto* c = new F(&form, files_);
    c->setSaveEdits(F::feTCheck);
    auto* a = ConverterWindow::named<QCheckBox>(&form, "ch_a");
    auto* b = ConverterWindow::named<QCheckBox>(&form, "ch_b");
    // Both boxes start opposite to the stored 0: the one restored becomes unchecked and the one
    // excluded stays checked.
    a->setChecked(true);
    b->setChecked(true);
    std::vector<bool> offered;
    c->OnReadWriteComponent = [&](QObject* comp, F::TSaveEdit kind, TIniFile* ini, bool& keep) {
        EXPECT_NE(ini, nullptr);
        // Records keep as it arrives, before the line below may change it.
        offered.push_back(keep);
        if (comp == b && kind == F::feTCheck) keep = false;
    };
    form.show();
    EXPECT_FALSE(a->isChecked());
    EXPECT_TRUE(b->isChecked());
    form.close();
    EXPECT_EQ(stored()->ReadSection("Form1"), (std::vector<std::string>{"ch_a"}));
    // The handler is told whether the kind is asked for.
    ASSERT_FALSE(offered.empty());
    // all_of is true for an empty vector, which is why the assertion above first makes sure that
    // the handler was called.
    EXPECT_TRUE(std::all_of(offered.begin(), offered.end(), [](bool k) { return k; }));
}

TEST_F(OnFormInfoIniTest, StoredValuesAreAppliedAsTheControlAcceptsThem) {
    // The numbers stored for the first four controls all lie outside what those controls can hold.
    // The check box is there to show that values which do not fit do not stop the reading of other
    // controls.
    writeIni(
        "[Form1]\ncbx_Filtre.ItemIndex=42\nse_Nombre=1000\npc_Pages=7\nlb_Liste.ItemIndex=9\nch_Dernier=0\n"
        "ed_Texte=abc\n");
    QWidget form;
    form.setObjectName("Form1");
    auto* c = new F(&form, files_);
    c->setSaveEdits(F::feTComboValue | F::feTSpinEdit | F::feTPageControl | F::feTListValue | F::feTCheck |
                    F::feTEdit);
    auto* combo = ConverterWindow::named<QComboBox>(&form, "cbx_Filtre");
    // Adding items to an empty combo box selects the first one, index 0. Ending at -1 therefore
    // shows that the stored 42 was applied and not skipped.
    combo->addItems({"un", "deux"});
    auto* spin = ConverterWindow::named<QSpinBox>(&form, "se_Nombre");
    spin->setRange(0, 99);
    auto* pages = ConverterWindow::named<QTabWidget>(&form, "pc_Pages");
    pages->addTab(new QWidget, "1");
    pages->addTab(new QWidget, "2");
    // Moves off the first page, so that keeping page 1 can be told from falling back to page 0.
    pages->setCurrentIndex(1);
    auto* list = ConverterWindow::named<QListWidget>(&form, "lb_Liste");
    list->addItems({"x", "y"});
    auto* check = ConverterWindow::named<QCheckBox>(&form, "ch_Dernier");
    check->setChecked(true);
    auto* edit = ConverterWindow::named<QLineEdit>(&form, "ed_Texte");
    edit->setMaxLength(2);
    form.show();
    struct Case {
        const char* name;
        int actual, expected;
    };
    // The actual values are taken while this array is built, so it has to come after the show.
    const Case cases[] = {
        {"index beyond the combo box: nothing selected", combo->currentIndex(), -1},
        {"value beyond the spin box: its maximum", spin->value(), 99},
        {"page beyond the tab control: page kept", pages->currentIndex(), 1},
        {"row beyond the list: no current row", list->currentRow(), -1},
        {"text longer than allowed: cut", static_cast<int>(edit->text().size()), 2},
        {"control after them still restored", check->isChecked(), false},
    };
    for (const auto& c : cases) EXPECT_EQ(c.actual, c.expected) << c.name;
}

TEST_F(OnFormInfoIniTest, MissingDirectoryReplacedPerDefaultDirectory) {
    const std::string existing = dir("existe");
    const std::string replacement = dir("remplacement");
    struct Case {
        const char* name;
        std::string stored;
        F::TSystemDirectory defaultDirectory;
        bool handler;
        QString expected;
        QString handlerSaw;  // empty when the handler must not run
    };
    // This path is never created, unlike those returned by dir(), which makes the directory on the
    // spot.
    const QString missing = QString::fromStdString((root_ / "disparu").string());
    // A missing directory is replaced by the default, which a handler may then change. With sdHome
    // the handler is offered the home path and its answer is applied; with sdUnknown there is no
    // default, so it is offered the stored text. An existing directory is kept and the handler is
    // not asked, even though one is set.
    const Case cases[] = {
        {"temporary directory", missing.toStdString(), F::sdTmp, false, QDir::tempPath(), {}},
        {"no default: applied as stored", missing.toStdString(), F::sdUnknown, false, missing, {}},
        {"handler replaces the home directory", missing.toStdString(), F::sdHome, true,
         QString::fromStdString(replacement), QDir::homePath()},
        {"handler without default sees the stored text", missing.toStdString(), F::sdUnknown, true,
         QString::fromStdString(replacement), missing},
        {"existing directory kept", existing, F::sdTmp, true, QString::fromStdString(existing), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeIni("[Form1]\nDirectoryEdit=" + c.stored + "\n");
        ConverterWindow w(files_);
        w.OnFormInfoIni->setDefaultDirectory(c.defaultDirectory);
        QString saw;
        if (c.handler)
            w.OnFormInfoIni->OnDefaultDirectory = [&](QObject* comp, TIniFile*, QString& def) {
                EXPECT_EQ(comp, w.DirectoryEdit);
                // Copies the offered default before the next line overwrites it.
                saw = def;
                def = QString::fromStdString(replacement);
            };
        int changes = 0;
        QObject::connect(w.DirectoryEdit, &test::TDirectoryEdit::Change, [&] { ++changes; });
        w.form->show();
        EXPECT_EQ(w.DirectoryEdit->Directory(), c.expected);
        EXPECT_EQ(saw, c.handlerSaw);
        // The directory is set once, with its final value. Setting the stored path first and the
        // replacement afterwards would count 2.
        EXPECT_EQ(changes, 1);
        // Turns automatic writing off, so that the end of this window does not put its state into
        // the file used by the next case.
        w.OnFormInfoIni->setOptions(w.OnFormInfoIni->Options() & ~F::loAutoWrite);
    }
}

// Every kind with a Qt control, written from one window and read into a fresh one.
struct EveryKindWindow {
    std::unique_ptr<QWidget> form = std::make_unique<QWidget>();
    F* ini;
    QLineEdit* edit;
    QDateEdit* date;
    QSpinBox* spin;
    QCheckBox* check;
    QRadioButton *radioA, *radioB;
    QToolButton* speed;
    QButtonGroup* group;
    QComboBox* combo;
    QListWidget* list;
    QPlainTextEdit* memo;
    QTabWidget* pages;
    QMenu* popup;
    QAction *actA, *actB;
    QSplitter* splitter;
    QTreeWidget* tree;
    test::TDirectoryEdit* directory;
    int speedClicks = 0;

    template <class W>
    W* add(const char* name, QWidget* parent = nullptr) {
        // Without a parent argument the control goes directly under the window.
        return ConverterWindow::named<W>(parent ? parent : form.get(), name);
    }

    explicit EveryKindWindow(std::shared_ptr<UserIni> files) {
        form->setObjectName("Form1");
        form->resize(600, 500);
        ini = new F(form.get(), std::move(files));
        ini->setSaveEdits(F::TSaveEdits(0x3FFFFF));
        ini->setSaveForm(F::sfSaveSizes);
        edit = add<QLineEdit>("ed_Nom");
        date = add<QDateEdit>("de_Date");
        spin = add<QSpinBox>("se_Nombre");
        check = add<QCheckBox>("ch_Option");
        auto* panel = add<QWidget>("Panel1");
        // Radio buttons exclude one another among siblings. A panel of their own keeps this pair
        // apart from the buttons of gb_Choix.
        radioA = add<QRadioButton>("rb_Un", panel);
        radioB = add<QRadioButton>("rb_Deux", panel);
        radioA->setChecked(true);
        speed = add<QToolButton>("sb_Gras");
        speed->setCheckable(true);
        // Counts clicks, not changes of state: setChecked() does not emit clicked.
        QObject::connect(speed, &QToolButton::clicked, [this] { ++speedClicks; });
        auto* box = add<QWidget>("gb_Choix");
        group = new QButtonGroup(box);
        group->setObjectName("rg_Choix");
        // Added without an id, so Qt gives the buttons negative ones. The 2 expected in the file
        // is thus the button's position in the group, not its id.
        for (int i = 0; i < 3; ++i) group->addButton(new QRadioButton(box));
        group->buttons().at(0)->setChecked(true);
        combo = add<QComboBox>("cbx_Ville");
        // Being editable, it can show a text that matches none of its items, so the text has to be
        // kept besides the index.
        combo->setEditable(true);
        combo->addItems({"Paris", "Lyon"});
        list = add<QListWidget>("lb_Fichiers");
        list->addItems({"a.pas", "b.pas"});
        memo = add<QPlainTextEdit>("Messages");
        pages = add<QTabWidget>("pc_Pages");
        for (const char* page : {"ts_Un", "ts_Deux", "ts_Trois"}) pages->addTab(add<QWidget>(page), page);
        popup = add<QMenu>("pm_Popup");
        actA = popup->addAction("A");
        actA->setObjectName("mi_A");
        actA->setCheckable(true);
        popup->addSeparator();
        actB = popup->addAction("B");
        actB->setObjectName("mi_B");
        actB->setCheckable(true);
        // Starts checked while the round trip stores it unchecked, so both directions of a menu
        // item's state are covered.
        actB->setChecked(true);
        splitter = add<QSplitter>("sp_Split");
        splitter->addWidget(new QWidget);
        splitter->addWidget(new QWidget);
        splitter->setGeometry(0, 0, 400, 100);
        tree = add<QTreeWidget>("lv_Liste");
        // With three columns, section 1 is not the last. A tree's header stretches its last
        // section by default, which would override a width set there.
        tree->setColumnCount(3);
        directory = add<test::TDirectoryEdit>("DirectoryEdit");
    }
};

TEST_F(OnFormInfoIniTest, EveryKindRoundTrips) {
    const QString project = QString::fromStdString(dir("projet"));
    int splitAt = 0;  // the splitter shares out its own width, so ask it where it went
    {
        EveryKindWindow w(files_);
        w.form->show();
        w.edit->setText("Durand");
        w.date->setDate(QDate(2024, 3, 5));
        w.spin->setValue(42);
        w.check->setChecked(true);
        w.radioB->setChecked(true);
        w.speed->setChecked(true);
        w.group->buttons().at(2)->setChecked(true);
        w.combo->addItem("Nantes");
        w.combo->setCurrentIndex(2);
        // Has to follow setCurrentIndex, which replaces the edit text with the item's own.
        w.combo->setEditText("Nantes ouest");
        w.list->addItem("c.pas");
        w.list->setCurrentRow(2);
        w.memo->setPlainText("un\ndeux");
        w.pages->setCurrentIndex(2);
        w.actA->setChecked(true);
        w.actB->setChecked(false);
        w.splitter->setSizes({100, 300});
        // Asked at once, since the splitter fits the requested 100 and 300 to its own width. The
        // fresh window must match this result, not the request.
        splitAt = w.splitter->sizes().at(0);
        w.tree->header()->resizeSection(1, 150);
        w.directory->setDirectory(project);
        w.form->close();
    }
    // The local variable hides the method of the same name, so the call needs this->.
    auto stored = this->stored();
    EXPECT_EQ(stored->ReadString("Form1", "de_Date", ""), "2024-03-05");
    // A menu item's key joins the menu's name and the action's name with an underscore.
    EXPECT_EQ(stored->ReadString("Form1", "pm_Popup_mi_A", ""), "1");
    EXPECT_EQ(stored->ReadString("Form1", "rg_Choix", ""), "2");
    EXPECT_EQ(stored->ReadString("Form1", "cbx_Ville.Text", ""), "Nantes ouest");
    EXPECT_EQ(stored->ReadString("cbx_Ville", "Count", ""), "3");
    // The memo's section carries the window's name in front, whereas the combo box's section above
    // is the control's name alone.
    EXPECT_EQ(stored->ReadString("Form1-Messages", "Count", ""), "2");
    EXPECT_FALSE(stored->ValueExists("Form1", "edit"));  // the directory edit's own part

    EveryKindWindow w(files_);
    w.form->show();
    EXPECT_EQ(w.edit->text(), "Durand");
    EXPECT_EQ(w.date->date(), QDate(2024, 3, 5));
    EXPECT_EQ(w.spin->value(), 42);
    EXPECT_TRUE(w.check->isChecked());
    EXPECT_TRUE(w.radioB->isChecked());
    EXPECT_FALSE(w.radioA->isChecked());
    EXPECT_TRUE(w.speed->isChecked());
    // The fresh window starts at 0, so the restore must click the button once, letting the
    // window's click handler run, instead of merely setting its state.
    EXPECT_EQ(w.speedClicks, 1);
    EXPECT_EQ(w.group->checkedButton(), w.group->buttons().at(2));
    // The constructor had already added two items. Three, not five, shows that the stored list
    // replaces them.
    EXPECT_EQ(w.combo->count(), 3);
    EXPECT_EQ(w.combo->currentIndex(), 2);
    // The text differs from item 2, so it must be applied after the index; the other order would
    // leave "Nantes".
    EXPECT_EQ(w.combo->currentText(), "Nantes ouest");
    EXPECT_EQ(w.list->count(), 3);
    EXPECT_EQ(w.list->currentRow(), 2);
    EXPECT_EQ(w.memo->toPlainText(), "un\ndeux");
    EXPECT_EQ(w.pages->currentIndex(), 2);
    EXPECT_TRUE(w.actA->isChecked());
    EXPECT_FALSE(w.actB->isChecked());
    EXPECT_NE(w.splitter->sizes().at(0), w.splitter->sizes().at(1));
    EXPECT_EQ(w.splitter->sizes().at(0), splitAt);
    EXPECT_EQ(w.tree->header()->sectionSize(1), 150);
    EXPECT_EQ(w.directory->Directory(), project);
}

TEST_F(OnFormInfoIniTest, WindowHandlesShowFirstAndMayRefuseToClose) {
    writeIni("[Form1]\ncbx_Filtre.ItemIndex=4\n");
    test::ShowFillingForm form;
    form.setObjectName("Form1");
    form.combo->setObjectName("cbx_Filtre");
    auto* c = new F(&form, files_);
    EXPECT_EQ(form.IniComponent(), c);
    c->setSaveEdits(F::feTComboValue);
    int shown = 0;
    c->OnFormShow = [&](QObject* sender) {
        EXPECT_EQ(sender, &form);
        ++shown;
    };
    form.show();
    // The window filled its list in its own show handler before the index was applied.
    EXPECT_EQ(form.combo->currentIndex(), 4);
    EXPECT_EQ(shown, 1);

    form.combo->setCurrentIndex(1);
    form.refuseClose = true;
    EXPECT_FALSE(form.close());
    // The combo box is already at 1, so the 4 still in the file shows that a refused close writes
    // nothing.
    EXPECT_EQ(stored()->ReadString("Form1", "cbx_Filtre.ItemIndex", ""), "4");
    form.refuseClose = false;
    EXPECT_TRUE(form.close());
    EXPECT_EQ(stored()->ReadString("Form1", "cbx_Filtre.ItemIndex", ""), "1");

    // Shown again, the window reads its state again.
    form.combo->setCurrentIndex(0);
    // The list still has its six entries, so the window's show handler adds none and the stored 1
    // replaces the 0 just set.
    form.show();
    EXPECT_EQ(form.combo->currentIndex(), 1);
    EXPECT_EQ(shown, 2);
}

TEST_F(OnFormInfoIniTest, HandlersCanStopReadingAndWriting) {
    struct Case {
        const char* name;
        bool panelFilter;
        bool stopPanel, stopLoad;
        bool expectedRestored;
    };
    // The panel's own answer matters only when the visual tree is followed: refusing Panel1 then
    // leaves ch_utf8 inside it unread. Over owned controls, ch_utf8 is reached without passing
    // through the panel.
    const Case cases[] = {
        {"owned controls: a stopped panel does not hide its controls", false, true, false, true},
        {"visual tree: a stopped panel is not descended into", true, true, false, false},
        {"visual tree, nothing stopped", true, false, false, true},
        {"whole read stopped", false, false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeIni("[Form1]\nch_utf8=0\n");
        ConverterWindow w(files_);
        w.OnFormInfoIni->setPanelFilter(c.panelFilter);
        w.OnFormInfoIni->OnReadComponent = [&](QObject* comp, TIniFile*, bool& keep) {
            if (c.stopPanel && comp == w.Panel1) keep = false;
        };
        w.OnFormInfoIni->OnIniLoad = [&](TIniFile*, bool& keep) { keep = !c.stopLoad; };
        bool loadedSaw = true;
        w.OnFormInfoIni->OnIniLoaded = [&](TIniFile*, bool& keep) { loadedSaw = keep; };
        w.form->show();
        // The box starts checked and the file holds 0, so unchecked means restored.
        EXPECT_EQ(!w.ch_utf8->isChecked(), c.expectedRestored);
        // In the stopped case the expected false can come only from the handler, so OnIniLoaded
        // has to run after a refused load as well, with keep telling it the outcome.
        EXPECT_EQ(loadedSaw, !c.stopLoad);
        w.OnFormInfoIni->setOptions(w.OnFormInfoIni->Options() & ~F::loAutoWrite);
    }

    // A write stopped by OnIniWrite has already erased the window's section.
    writeIni("[Form1]\nch_utf8=0\n");
    ConverterWindow w(files_);
    w.OnFormInfoIni->OnIniWrite = [](TIniFile*, bool& keep) { keep = false; };
    bool wrote = false;
    w.OnFormInfoIni->OnIniWrited = [&](TIniFile*, bool&) { wrote = true; };
    w.OnFormInfoIni->ExecuteWrite(w.form.get());
    // Unlike OnIniLoaded after a stopped read, OnIniWrited is not called after a stopped write.
    EXPECT_FALSE(wrote);
    // Asks the shared object for the section, so the erasure is seen without going through the
    // file.
    EXPECT_FALSE(files_->GetUserIni()->SectionExists("Form1"));
}

TEST_F(OnFormInfoIniTest, PlacementRestoredBeforeTheWindowAppears) {
    // Returns the window alone. The component is its child, so it lives as long as the window and
    // can be found again with findChild.
    auto make = [this] {
        auto form = std::make_unique<QWidget>();
        form->setObjectName("Form3");
        auto* c = new F(form.get(), files_);
        c->setSaveForm(F::sfSavePos | F::sfSaveSize);
        return form;
    };
    {
        auto form = make();
        form->show();
        form->setGeometry(50, 60, 300, 200);
        form->close();
    }
    auto ini = stored();
    // The keys carry the window's name even inside its own section, and a normal window has state
    // 0. The default of -1 tells an absent key from a stored 0.
    EXPECT_EQ(ini->ReadInteger("Form3", "Form3.WindowState", -1), 0);
    EXPECT_EQ(ini->ReadInteger("Form3", "Form3.Width", -1), 300);
    EXPECT_TRUE(ini->ValueExists("Form3", "Screen.Height"));

    auto form = make();
    QPoint posAtShow;
    QSize sizeAtShow;
    // Position and size are copied inside the handler, during the show. Read after show()
    // returned, they would not prove that the placement was in effect by then.
    form->findChild<F*>()->OnFormShow = [&](QObject*) {
        posAtShow = form->pos();
        sizeAtShow = form->size();
    };
    form->show();
    EXPECT_EQ(sizeAtShow, QSize(300, 200));
    // Compares with the stored position and not with 50 and 60, since the platform has a say in
    // where a window ends up.
    EXPECT_EQ(posAtShow,
              QPoint(ini->ReadInteger("Form3", "Form3.Left", -1), ini->ReadInteger("Form3", "Form3.Top", -1)));
}

}  // namespace
}  // namespace porter

#include "U_OnFormInfoIni_test.moc"
