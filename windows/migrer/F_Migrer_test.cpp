// The migration window: the directory defaulted and restored, the filter applied
// after the state is back, the run over every file shown.

#include <map>
#include <memory>

#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "formstate/user_ini.h"
#include "formstate/user_ini.h"
#include "windows/migrer/F_Migrer.h"
#include "windows/widgets/directory_edit.h"
#include "windows/widgets/file_list_box.h"
#include "windows/widgets/filter_combo_box.h"
#include "windows/widgets/modal_answerer.h"
#include "windows/widgets/preview_dialog.h"
#include "windows/widgets/window_main.h"
#include "windows/widgets/window_test_support.h"

namespace {

using porter::window_test::logOf;
using porter::window_test::readAll;
using porter::window_test::writeFile;

// A run turns TADOQuery into TZQuery, so the tests look for those two words to see whether a unit
// was migrated. A file still equal to kUnit was not touched.
const QByteArray kUnit = "unit U;\r\ninterface\r\nuses ADODB;\r\nvar Query1: TADOQuery;\r\nimplementation\r\nend.\r\n";

// The mask is compared as one string, so a union must be spelled in the entry's own order:
// "*.dpr;*.pas;*.dfm;*.lfm" is found, the same masks in another order give -1.
int entryIndex(const TFilterComboBox* combo, const QString& mask) {
    for (int i = 0; i < combo->count(); ++i)
        if (combo->maskAt(i) == mask) return i;
    return -1;
}

// Notes the window's state while a file is being migrated.
class ObservedWindow : public TForm1 {
public:
    using TForm1::TForm1;
    // The engine calls this once for each Pascal file, which makes it the place to act in the
    // middle of a run. Forms do not pass here: with three units and one form shown, pascalFiles
    // ends at 3. The base is called last, so a cancel or a close asked for here arrives while the
    // file is still to be migrated.
    void ConvertitLignePas(porter::TStringList& lines, const std::string& text) override {
        ++pascalFiles;
        // Read before the clicks below, which may change the state of these controls.
        progressMaximum = Progress->maximum();
        annulerEnabled = Annuler->isEnabled();
        if (pascalFiles == cancelAt) Annuler->click();
        if (pascalFiles == closeAt) closedDuringRun = close();
        convertirEnabled = Convertir->isEnabled();
        directoryEnabled = DirectoryEdit->isEnabled();
        filterEnabled = FilterComboBox->isEnabled();
        // click() does nothing on a disabled button. Were Convertir still enabled, this would
        // start a run inside the run and pascalFiles would go past the number of units.
        Convertir->click();
        TForm1::ConvertitLignePas(lines, text);
    }
    int pascalFiles = 0;
    // The count is raised before it is compared, so it is at least 1 there and the default 0 never
    // matches. The same holds for closeAt.
    int cancelAt = 0;  // presses Annuler while this file (1-based) is migrated
    int closeAt = 0;   // closes the window while this file is migrated
    // This flag and the ones below start at the opposite of what the tests expect. If the hook is
    // never reached, the checks fail instead of passing on a default.
    bool closedDuringRun = true;
    int progressMaximum = 0;
    bool annulerEnabled = false;
    bool convertirEnabled = true, directoryEnabled = true, filterEnabled = true;
};

// Bytes of every file of dir, by name.
std::map<QString, QByteArray> snapshot(const QString& dir) {
    std::map<QString, QByteArray> files;
    // Hidden files are included, so a temporary file left behind shows up as a difference between
    // two snapshots. Subdirectories are not entered.
    QDirIterator it(dir, QDir::Files | QDir::Hidden);
    while (it.hasNext()) {
        const QString path = it.next();
        files[QFileInfo(path).fileName()] = readAll(path);
    }
    return files;
}

// A binary form: the signature, then an object with no property and no child.
const QByteArray kBinaryForm("TPF0\x06TForm1\x05" "Form1\0\0", 19);

}  // namespace

class MigrerWindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void filterOffersEachKindAndTheirUnion();
    void opensOnTheCurrentDirectory();
    void migratesEveryFileShown_data();
    void migratesEveryFileShown();
    void failureEndsTheRunAndShowsTheError();
    void controlsInactiveDuringRun();
    void progressAndAnnuler();
    void closingDuringARunAsksWhetherToStop_data();
    void closingDuringARunAsksWhetherToStop();
    void summaryOfWhatBecameOfTheFiles();
    void smallestSizeCutsNothingAndANewDirectoryClearsTheLastRun();
    void previewListsWhatARunChangesAndWritesNothing_data();
    void previewListsWhatARunChangesAndWritesNothing();
    void missingDirectoryIsAnError();
    void stateComesBackAtNextStart();
    void runControlsSitRightOfTheFormsControls();

private:
    std::unique_ptr<QTemporaryDir> home_;
    // Shared by the windows a test opens one after the other; this is how the second one finds the
    // state of the first.
    std::shared_ptr<porter::UserIni> iniFiles_;
    QString dir_;
    QString startDir_;
};

// Runs once before the tests; if its check fails, QTest runs none of them.
void MigrerWindowTest::initTestCase() {
    // The windows' programs load them; the question asked on closing is
    // checked in French.
    QVERIFY2(installFrenchQtTranslations(*qApp), "qtbase_fr.qm not found: install qt6-translations-l10n");
}

// Runs before each test and each data row, so each starts with a new directory tree, unmigrated
// files and no saved state.
void MigrerWindowTest::init() {
    home_ = std::make_unique<QTemporaryDir>();
    // All four places lie under home_, so windows given iniFiles_ neither read nor write the state
    // of the user who runs the tests.
    iniFiles_ = std::make_shared<porter::UserIni>(
        porter::IniPaths{(home_->path() + "/bin/migrer").toStdString(), (home_->path() + "/home").toStdString(),
                         (home_->path() + "/config").toStdString(), (home_->path() + "/etc").toStdString()});
    QVERIFY(QDir().mkpath(home_->path() + "/config"));
    dir_ = home_->path() + "/project";
    QVERIFY(QDir().mkpath(dir_));
    for (const char* name : {"a.pas", "b.pas", "c.pas"}) writeFile(dir_ + "/" + name, kUnit);
    writeFile(dir_ + "/Form1.dfm", "object Query1: TADOQuery\r\nend\r\n");
    // The window opens on the current directory when nothing was saved.
    startDir_ = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir_));
}

// The current directory is inside home_, so it is left here, before the next init replaces home_
// and the old tree is removed.
void MigrerWindowTest::cleanup() {
    iniFiles_->FreeUserIni();
    QDir::setCurrent(startDir_);
}

void MigrerWindowTest::filterOffersEachKindAndTheirUnion() {
    TForm1 window(iniFiles_);
    for (const char* mask : {"*.pas", "*.dpr", "*.dfm", "*.lfm", "*.dpr;*.pas;*.dfm;*.lfm"})
        QVERIFY2(entryIndex(window.FilterComboBox, mask) >= 0, mask);
    // The window is not shown yet, so this is the form's own default and not a restored entry.
    QCOMPARE(window.FilterComboBox->ItemIndex(), 0);
    QCOMPARE(window.FilterComboBox->Mask(), QString("*.dpr;*.pas;*.dfm;*.lfm"));
    QCOMPARE(window.Convertir->text(), QString("Convertir"));
    QCOMPARE(window.ch_utf8->text(), QString("Traduction utf8"));
    QVERIFY(!window.ch_utf8->isChecked());
}

void MigrerWindowTest::opensOnTheCurrentDirectory() {
    writeFile(dir_ + "/notes.txt", "x\n");
    TForm1 window(iniFiles_);
    // The constructor leaves the directory empty; showing the window fills it in.
    QCOMPARE(window.DirectoryEdit->Directory(), QString());
    window.show();
    QCOMPARE(window.DirectoryEdit->Directory(), QDir::currentPath());
    // The first entry's mask is applied once the window is up: no notes.txt.
    QCOMPARE(window.FileListBox->Items(), (QStringList{"a.pas", "b.pas", "c.pas", "Form1.dfm"}));
}

void MigrerWindowTest::migratesEveryFileShown_data() {
    QTest::addColumn<QString>("mask");
    QTest::addColumn<int>("selectedRow");
    QTest::addColumn<QStringList>("migrated");
    QTest::newRow("three shown, one selected") << "*.pas" << 1 << QStringList{"a.pas", "b.pas", "c.pas"};
    QTest::newRow("nothing selected") << "*.pas" << -1 << QStringList{"a.pas", "b.pas", "c.pas"};
    // init writes no *.lfm file, so the list is empty. The run still takes place and logs its
    // first and last lines.
    QTest::newRow("nothing shown") << "*.lfm" << -1 << QStringList{};
}

// Each row runs the same three units and one form through another mask and selection. Row 1 is
// b.pas, yet a.pas and c.pas must be migrated as well: only what the list shows counts.
void MigrerWindowTest::migratesEveryFileShown() {
    QFETCH(QString, mask);
    QFETCH(int, selectedRow);
    QFETCH(QStringList, migrated);
    const QByteArray form = readAll(dir_ + "/Form1.dfm");
    TForm1 window(iniFiles_);
    window.show();
    window.FilterComboBox->setCurrentIndex(entryIndex(window.FilterComboBox, mask));
    QCOMPARE(window.FileListBox->Items(), migrated);
    if (selectedRow >= 0) window.FileListBox->item(selectedRow)->setSelected(true);

    QTest::mouseClick(window.Convertir, Qt::LeftButton);

    // One line per file between the opening and closing lines: five lines for "*.pas", two when
    // nothing is shown.
    QStringList expected{"-> Parcourt de " + dir_};
    for (const QString& name : migrated) expected << "  - Fichier " + name + " converti...";
    expected << "-> Fin pour " + dir_ + ".";
    QCOMPARE(logOf(window), expected);
    for (const QString& name : migrated) {
        const QByteArray after = readAll(dir_ + "/" + name);
        QVERIFY2(after.contains("TZQuery") && !after.contains("TADOQuery"), after.constData());
    }
    // The form file that the mask hides is not touched.
    QCOMPARE(readAll(dir_ + "/Form1.dfm"), form);
}

// The list is not refilled when b.pas disappears, so the run still tries it. a.pas, handled before
// it, stays migrated; c.pas, after it, is never reached.
void MigrerWindowTest::failureEndsTheRunAndShowsTheError() {
    TForm1 window(iniFiles_);
    window.show();
    window.FilterComboBox->setCurrentIndex(entryIndex(window.FilterComboBox, "*.pas"));
    // b.pas goes away after the list was filled.
    QVERIFY(QFile::remove(dir_ + "/b.pas"));

    // Must exist before the click: the error box is modal, and mouseClick returns only once the
    // box has been answered.
    ModalAnswerer answerer;
    QTest::mouseClick(window.Convertir, Qt::LeftButton);

    QCOMPARE(answerer.messages().size(), 1);
    QVERIFY2(answerer.messages().first().contains("b.pas"), qPrintable(answerer.messages().first()));
    // No "-> Fin pour" line: it is kept for runs that reach the end of the list.
    QCOMPARE(logOf(window), (QStringList{"-> Parcourt de " + dir_, "  - Fichier a.pas converti..."}));
    QVERIFY(readAll(dir_ + "/a.pas").contains("TZQuery"));
    QCOMPARE(readAll(dir_ + "/c.pas"), kUnit);
    QVERIFY(window.Convertir->isEnabled());
}

// The hook notes the controls' state in the middle of the run, and the same controls are looked at
// again once the click has returned. Both halves are needed: disabled during the run, enabled
// after it.
void MigrerWindowTest::controlsInactiveDuringRun() {
    ObservedWindow window(iniFiles_);
    window.show();
    QTest::mouseClick(window.Convertir, Qt::LeftButton);
    QCOMPARE(window.pascalFiles, 3);  // a press during the run started no second run
    QVERIFY(!window.convertirEnabled);
    QVERIFY(!window.directoryEnabled);
    QVERIFY(!window.filterEnabled);
    QVERIFY(window.Convertir->isEnabled());
    QVERIFY(window.DirectoryEdit->isEnabled());
    QVERIFY(window.FilterComboBox->isEnabled());
}

void MigrerWindowTest::progressAndAnnuler() {
    {
        // The whole list: the bar goes to the number of files shown.
        ObservedWindow window(iniFiles_);
        window.show();
        window.FilterComboBox->setCurrentIndex(entryIndex(window.FilterComboBox, "*.pas"));
        QTest::mouseClick(window.Convertir, Qt::LeftButton);
        QCOMPARE(window.progressMaximum, 3);
        QVERIFY(window.annulerEnabled);
        QCOMPARE(window.Progress->value(), 3);
        QVERIFY(!window.Annuler->isEnabled());
        QCOMPARE(window.StatusLine->text(),
                 QString("3 fichiers modifiés, 0 inchangé, 0 fiche laissée inchangée par le contrôle, 0 erreur."));
    }
    // The run above migrated these files; without new copies the check against kUnit further down
    // would mean nothing.
    for (const char* name : {"a.pas", "b.pas", "c.pas"}) writeFile(dir_ + "/" + name, kUnit);
    ObservedWindow window(iniFiles_);
    // The second of three files presses Annuler, so a.pas and b.pas are migrated and c.pas keeps
    // its bytes.
    window.cancelAt = 2;
    window.show();
    window.FilterComboBox->setCurrentIndex(entryIndex(window.FilterComboBox, "*.pas"));
    // Present only to show that cancelling brings up no box.
    ModalAnswerer answerer;
    QTest::mouseClick(window.Convertir, Qt::LeftButton);

    // The file being migrated when Annuler was pressed is finished; none after.
    QCOMPARE(window.pascalFiles, 2);
    QVERIFY(answerer.messages().isEmpty());
    QCOMPARE(logOf(window), (QStringList{"-> Parcourt de " + dir_, "  - Fichier a.pas converti...",
                                         "  - Fichier b.pas converti...",
                                         "-> Arrêté par l'utilisateur après 2 fichiers."}));
    // Each file is either migrated whole or as it was.
    QStringList migrated;
    for (const char* name : {"a.pas", "b.pas", "c.pas"}) {
        const QByteArray bytes = readAll(dir_ + "/" + name);
        // A file cut short would differ from kUnit and then fail the check on the next line, so
        // only whole migrations get into the list.
        if (bytes != kUnit) {
            QVERIFY2(bytes.contains("TZQuery") && !bytes.contains("TADOQuery"), bytes.constData());
            migrated << name;
        }
    }
    QCOMPARE(migrated, (QStringList{"a.pas", "b.pas"}));
    QVERIFY(window.StatusLine->text().startsWith("Arrêté : 2 fichiers modifiés"));
    QVERIFY(!window.Annuler->isEnabled());
    QVERIFY(window.Convertir->isEnabled());
}

void MigrerWindowTest::closingDuringARunAsksWhetherToStop_data() {
    QTest::addColumn<bool>("stop");
    QTest::newRow("the user stops the run") << true;
    QTest::newRow("the user lets it go on") << false;
}

// The close is asked for during the first file. With Yes that file is finished, the run stops at 1
// and the window then closes; with No all three files are migrated and the window stays open.
void MigrerWindowTest::closingDuringARunAsksWhetherToStop() {
    QFETCH(bool, stop);
    ObservedWindow window(iniFiles_);
    window.closeAt = 1;
    window.show();
    window.FilterComboBox->setCurrentIndex(entryIndex(window.FilterComboBox, "*.pas"));
    ModalAnswerer answerer;
    // Set before the click, because the question comes up while mouseClick is still running.
    answerer.answerQuestionsWith(stop ? QMessageBox::Yes : QMessageBox::No);
    QTest::mouseClick(window.Convertir, Qt::LeftButton);

    QCOMPARE(answerer.messages().size(), 1);
    QVERIFY(answerer.messages().first().contains("en cours"));
    // The texts show that Qt's French translation reached the box; the ampersands mark the
    // keyboard shortcuts.
    QCOMPARE(answerer.buttonTexts().first(), (QStringList{"&Non", "&Oui"}));
    QVERIFY(!window.closedDuringRun);  // the window waits for the run either way
    QCOMPARE(window.pascalFiles, stop ? 1 : 3);
    QCOMPARE(logOf(window).last(), stop ? QString("-> Arrêté par l'utilisateur après 1 fichier.")
                                        : "-> Fin pour " + dir_ + ".");
    QCOMPARE(window.isVisible(), !stop);
}

// The run's file events summed up in the status line: the list's files come
// in the order shown, so the unreadable one, which ends the run, comes last.
void MigrerWindowTest::summaryOfWhatBecameOfTheFiles() {
    const QString dir = home_->path() + "/summary";
    QVERIFY(QDir().mkpath(dir));
    writeFile(dir + "/Binary.dfm", kBinaryForm);                    // becomes text
    writeFile(dir + "/Changed.pas", kUnit);                         // migrated
    // The explicit length keeps the zero byte, which a plain string literal would lose.
    writeFile(dir + "/Image.dfm", QByteArray("object\0", 7));       // not text, and no binary form
    writeFile(dir + "/Same.pas", "unit Same;\nend.\n");             // already as a run leaves it
    writeFile(dir + "/zLocked.pas", kUnit);
    // With no permission left, reading fails for an ordinary user. The z in the name puts the file
    // last in the list, after the four that must be counted.
    QVERIFY(QFile::setPermissions(dir + "/zLocked.pas", {}));
    // Everyone may go through and write the directory; only zLocked.pas is closed.
    for (const QString& d : {home_->path(), dir}) QVERIFY(::chmod(qPrintable(d), 0777) == 0);
    for (const char* f : {"/Binary.dfm", "/Changed.pas", "/Image.dfm", "/Same.pas"})
        QVERIFY(::chmod(qPrintable(dir + f), 0666) == 0);
    // Taken before the user id is changed below, while the test still reads with its own rights.
    const std::map<QString, QByteArray> before = snapshot(dir);

    TForm1 window(iniFiles_);
    window.show();
    window.DirectoryEdit->setDirectory(dir);
    QCOMPARE(window.FileListBox->Items(),
             (QStringList{"Binary.dfm", "Changed.pas", "Image.dfm", "Same.pas", "zLocked.pas"}));
    ModalAnswerer answerer;
    // Root reads every file: the run's reads are made as nobody.
    const bool root = ::geteuid() == 0;
    // Changes only the id that file accesses are checked against, and only for this thread. No
    // check may stand between this line and the one that puts it back: a failing QCOMPARE returns
    // at once and would leave the later tests running as nobody.
    if (root) ::setfsuid(65534);
    QTest::mouseClick(window.Convertir, Qt::LeftButton);
    if (root) ::setfsuid(0);

    QCOMPARE(answerer.messages(), QStringList{dir + "/zLocked.pas: lecture impossible : permission refusée"});
    // Five files: Binary.dfm and Changed.pas are modified, Same.pas is unchanged, Image.dfm is
    // left as it is and zLocked.pas is the error, so 2 + 1 + 1 + 1 = 5. The converted binary form
    // is counted twice, among the modified files and on its own.
    QCOMPARE(window.StatusLine->text(),
             QString("2 fichiers modifiés, 1 inchangé, 1 fiche binaire convertie en texte, "
                     "1 laissé tel quel (1 non texte), 0 fiche laissée inchangée par le contrôle, 1 erreur."));
    // The status line is not the log: the log keeps its own lines.
    QVERIFY(!window.Messages->toPlainText().contains("modifié"));
    const std::map<QString, QByteArray> after = snapshot(dir);
    QCOMPARE(after.at("Same.pas"), before.at("Same.pas"));
    QCOMPARE(after.at("Image.dfm"), before.at("Image.dfm"));
    QVERIFY2(after.at("Binary.dfm").startsWith("object Form1: TForm1"), after.at("Binary.dfm").constData());
    QVERIFY(after.at("Changed.pas").contains("TZQuery"));
}

void MigrerWindowTest::previewListsWhatARunChangesAndWritesNothing_data() {
    QTest::addColumn<bool>("utf8");
    QTest::addColumn<QStringList>("changed");
    // Latin1.pas has nothing to migrate: only the re-encoding changes it.
    QTest::newRow("as read") << false << QStringList{"a.pas", "Binary.dfm", "Form1.dfm"};
    QTest::newRow("re-encoded to UTF-8") << true << QStringList{"a.pas", "Binary.dfm", "Form1.dfm", "Latin1.pas"};
}

// Ties the preview to the real run: the preview's list is kept, the directory is checked to be
// unchanged, then Convertir runs with the same settings and the files it really changes must be
// the ones listed.
void MigrerWindowTest::previewListsWhatARunChangesAndWritesNothing() {
    QFETCH(bool, utf8);
    QFETCH(QStringList, changed);
    QVERIFY(QFile::remove(dir_ + "/b.pas") && QFile::remove(dir_ + "/c.pas"));
    writeFile(dir_ + "/Same.pas", "unit Same;\nend.\n");
    // The byte E9 is é in Latin-1 and is not valid UTF-8 here, so re-encoding has something to
    // change.
    writeFile(dir_ + "/Latin1.pas", "unit Latin1;\n// \xe9t\xe9\nend.\n");
    writeFile(dir_ + "/Binary.dfm", kBinaryForm);
    const std::map<QString, QByteArray> before = snapshot(dir_);
    TForm1 window(iniFiles_);
    window.show();
    window.ch_utf8->setChecked(utf8);
    window.Messages->appendPlainText("left from an earlier run");

    QStringList listed;
    QString title, diff;
    // Called while the preview is open. The texts are copied out because the dialog is read only
    // here, and reject() closes it so that the click on Apercu can return.
    ModalAnswerer answerer([&](QWidget* dialog) {
        auto* preview = qobject_cast<PreviewDialog*>(dialog);
        if (preview == nullptr) return false;
        title = preview->windowTitle();
        listed = preview->listedPaths();
        // The paths listed are full ones. The file has to be selected before diffText() is read,
        // as the diff follows the selection.
        preview->selectFile(listed.indexOf(dir_ + "/a.pas"));
        diff = preview->diffText();
        preview->reject();
        return true;
    });
    QTest::mouseClick(window.Apercu, Qt::LeftButton);
    QCOMPARE(answerer.otherDialogs(), 1);
    QVERIFY(answerer.messages().isEmpty());
    QCOMPARE(title, QString("Aperçu de la migration"));
    QCOMPARE(snapshot(dir_), before);  // nothing written
    // A preview clears the last run's log and adds nothing to it.
    QCOMPARE(logOf(window), QStringList{});
    QVERIFY2(diff.contains("-var Query1: TADOQuery;") && diff.contains("TZQuery"), qPrintable(diff));
    // The bar counts the files looked at, not the files that would change.
    QCOMPARE(window.Progress->value(), window.FileListBox->count());
    QVERIFY(window.Convertir->isEnabled() && window.Apercu->isEnabled() && !window.Annuler->isEnabled());

    QTest::mouseClick(window.Convertir, Qt::LeftButton);
    QCOMPARE(logOf(window).last(), "-> Fin pour " + dir_ + ".");
    QStringList written;
    // at() throws for a name that was not there before, so a file added by the run also fails the
    // test.
    for (const auto& [name, bytes] : snapshot(dir_))
        if (before.at(name) != bytes) written << name;
    QStringList listedNames;
    for (const QString& path : listed) listedNames << QFileInfo(path).fileName();
    // The map orders names by character code, with Binary.dfm before a.pas. One common order makes
    // the three lists comparable.
    for (QStringList* names : {&written, &listedNames, &changed}) names->sort(Qt::CaseInsensitive);
    QCOMPARE(listedNames, written);
    QCOMPARE(written, changed);
}

void MigrerWindowTest::missingDirectoryIsAnError() {
    const QString missing = home_->path() + "/disparu";
    TForm1 window(iniFiles_);
    window.show();
    window.DirectoryEdit->setDirectory(missing);
    // Both buttons must refuse in the same way. Each turn has its own answerer, so its messages
    // start from none, and Convertir must be enabled again after each error.
    for (QPushButton* button : {window.Convertir, window.Apercu}) {
        ModalAnswerer answerer;
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(answerer.messages(), QStringList{"Répertoire introuvable : " + missing});
        // No run began: no "-> Fin pour", as after a run that went well.
        QVERIFY(logOf(window).isEmpty());
        QVERIFY(window.Convertir->isEnabled());
    }
}

void MigrerWindowTest::stateComesBackAtNextStart() {
    const QString other = home_->path() + "/other";
    QVERIFY(QDir().mkpath(other));
    writeFile(other + "/Main.pas", kUnit);
    writeFile(other + "/Main.dfm", "object Main: TForm\r\nend\r\n");
    // Kept outside the block, since the first window is gone when the second one is compared with
    // it.
    int dfmEntry = -1;
    {
        // The first window is destroyed without a call to close(), so its state has to be saved on
        // that path too.
        TForm1 window(iniFiles_);
        dfmEntry = entryIndex(window.FilterComboBox, "*.dfm");
        window.show();
        window.DirectoryEdit->setDirectory(other);
        window.FilterComboBox->setCurrentIndex(dfmEntry);
        window.ch_utf8->setChecked(true);
    }
    iniFiles_->FreeUserIni();
    TForm1 window(iniFiles_);
    window.show();
    // The saved directory replaces the current one, and the saved entry's mask is
    // what the list shows.
    QCOMPARE(window.DirectoryEdit->Directory(), other);
    QCOMPARE(window.FilterComboBox->ItemIndex(), dfmEntry);
    QVERIFY(window.ch_utf8->isChecked());
    QVERIFY(window.utf8Checked());
    // Main.pas is in the same directory; its absence shows that the restored mask reached the list
    // and not only the combo box.
    QCOMPARE(window.FileListBox->Items(), QStringList{"Main.dfm"});
}

// Panel1's first controls are placed by hand, the run's by a layout: they
// must not overlap, however wide the window. The status line under them
// takes the whole width and as many lines as a long summary needs.
void MigrerWindowTest::runControlsSitRightOfTheFormsControls() {
    TForm1 window(iniFiles_);
    window.show();
    // Twelve copies are long enough to need more than two lines, even in the window made 300
    // wider.
    window.StatusLine->setText(QString("1 fichier modifié, 0 inchangé, 0 erreur. ").repeated(12));
    for (const int width : {window.width(), window.width() + 300}) {
        window.resize(width, window.height());
        // The layout follows a resize through the event loop, so the sizes are waited for rather
        // than read at once.
        QTRY_COMPARE(window.StatusLine->width(), width);
        QTRY_COMPARE(window.StatusLine->height(), window.StatusLine->heightForWidth(width));
        QVERIFY(window.StatusLine->height() > window.StatusLine->fontMetrics().lineSpacing() * 2);
        const QList<QWidget*> row{window.FilterComboBox, window.Convertir, window.ch_utf8,
                                  window.Apercu,         window.Annuler,   window.Progress};
        // right() is the last column inside a control: one at x 8 and 145 wide ends at 152, and
        // its neighbour may start at 153.
        for (qsizetype i = 1; i < row.size(); ++i)
            QVERIFY2(row[i]->x() > row[i - 1]->geometry().right(), qPrintable(row[i]->objectName()));
        QVERIFY(window.Progress->geometry().right() < window.Panel1->width());
        // bottom() is likewise the last row inside, hence the 1 taken off the height.
        QCOMPARE(window.StatusLine->geometry().bottom(), window.height() - 1);
    }
}

void MigrerWindowTest::smallestSizeCutsNothingAndANewDirectoryClearsTheLastRun() {
    // A long name makes the list's width matter when the window is at its smallest.
    const QString longName = "doublecmd.bak.unite.form1.pas";  // 29 characters
    writeFile(dir_ + "/" + longName, "unit U;\nend.\n");
    TForm1 window;
    window.resize(300, 200);
    window.show();
    window.DirectoryEdit->setDirectory(dir_);
    // Each dimension is the larger of the minimum and the size asked for: with a minimum of 640 by
    // 180 the window would be 640 by 200.
    QTRY_COMPARE(window.size(), window.minimumSize().expandedTo(QSize(300, 200)));
    QCOMPARE(porter::window_test::cutControls(window, longName), QStringList{});

    // Gives the window a log and a summary, so that the change of directory below has something to
    // clear.
    QTest::mouseClick(window.Convertir, Qt::LeftButton);
    QVERIFY(!window.StatusLine->text().isEmpty());
    window.DirectoryEdit->setDirectory(home_->path());
    QCOMPARE(logOf(window), QStringList{});
    QCOMPARE(window.StatusLine->text(), QString());
    QVERIFY(!window.Progress->isTextVisible());
}

QTEST_MAIN(MigrerWindowTest)
#include "F_Migrer_test.moc"
