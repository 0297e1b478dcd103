// The shared controls and run helpers, driven as a window drives them.

#include <chrono>
#include <stdexcept>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QLocale>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "windows/widgets/directory_edit.h"
#include "windows/widgets/file_list_box.h"
#include "windows/widgets/filter_combo_box.h"
#include "windows/widgets/preview_dialog.h"
#include "windows/widgets/run_guard.h"
#include "pipeline/text_diff.h"
#include "windows/widgets/throttled_yield.h"
#include "windows/widgets/window_main.h"

using namespace std::chrono_literals;
using porter::DiffLine;
using porter::displayText;
using porter::unifiedDiff;

namespace {

// QVERIFY returns from the function it stands in, so a failed open marks the test failed but the
// calling test still goes on.
void touch(const QString& path) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
}

// Closes the next modal message box once it is up, keeping its text.
QString* closeNextMessageBox() {
    // The timer writes the text after this function has returned, so the string lives on the heap
    // and the caller frees it.
    auto* text = new QString;
    // A zero timer fires only once an event loop runs. Armed before the box exists, it goes off
    // inside the loop the modal box starts, so this helper has to be called before the code that
    // shows the box.
    QTimer::singleShot(0, [text] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // There is no second try: when something other than a message box is up, the text stays
        // empty.
        if (box == nullptr) return;
        *text = box->text();
        box->accept();
    });
    return text;
}

}  // namespace

// QTest runs each private slot as a test of its own. A slot ending in _data runs before its
// namesake and supplies the rows, and the test body is then run once per row.
class WidgetsTest : public QObject {
    Q_OBJECT

private slots:
    void fileListShowsMatchingFilesSorted_data();
    void fileListShowsMatchingFilesSorted();
    void fileListCurrentFileName();
    void fileListOfMissingDirectoryIsEmpty();

    void directoryEditRaisesOneChangeForEveryKindOfChange();
    void directoryEditKeepsItsDirectoryWhenChooserIsCancelled();

    void filterEntriesFromText_data();
    void filterEntriesFromText();

    void throttledYieldLetsOneCallPerInterval();
    void throttledYieldReadsTheClockOnOneCallInStride();

    void runGuardDisablesControlsDuringRun();
    void runGuardShowsFailureAndRestoresControls();
    void runGuardRefusesSecondStart();

    void unifiedDiffMarksEachLine_data();
    void unifiedDiffMarksEachLine();
    void previewListsChangedFilesByName();
    void standardButtonsSpeakFrench();
    void displayTextIsUtf8_data();
    void displayTextIsUtf8();
    void fileDialogsSpeakFrench();
};

void WidgetsTest::fileListShowsMatchingFilesSorted_data() {
    // QFETCH finds a column by this name and type, so both must match the variable fetched in the
    // test.
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QStringList>("expected");
    // The directory holds: b.pas, A.dfm, Unit1.PAS, readme, c.lfm, .hidden.pas,
    // Project1.dpr, Unit1.pas.old and a subdirectory sub.pas.
    QTest::newRow("every file, even without a dot")
        << "*.*" << QStringList{"A.dfm", "b.pas", "c.lfm", "Project1.dpr", "readme", "Unit1.PAS", "Unit1.pas.old"};
    // Unit1.pas.old stays out because the mask has to cover the whole name. The hidden file and
    // the subdirectory stay out too, although both names end in .pas.
    QTest::newRow("one pattern ignores case, not a longer extension")
        << "*.pas" << QStringList{"b.pas", "Unit1.PAS"};
    // The result is sorted as one list, not pattern by pattern: A.dfm comes first although *.dfm
    // is the third pattern.
    QTest::newRow("union of patterns")
        << "*.dpr;*.pas;*.dfm;*.lfm" << QStringList{"A.dfm", "b.pas", "c.lfm", "Project1.dpr", "Unit1.PAS"};
    QTest::newRow("blanks around patterns") << " *.dfm ; *.lfm" << QStringList{"A.dfm", "c.lfm"};
    QTest::newRow("question mark") << "?.pas" << QStringList{"b.pas"};
    QTest::newRow("nothing matches") << "*.po" << QStringList{};
    // An empty mask is not the same as *.*: it lists nothing.
    QTest::newRow("empty mask") << "" << QStringList{};
}

void WidgetsTest::fileListShowsMatchingFilesSorted() {
    QFETCH(QString, mask);
    QFETCH(QStringList, expected);
    QTemporaryDir dir;
    // Created out of order and in mixed case, so that sorting shows. A plain byte order would put
    // Project1.dpr and Unit1.PAS before b.pas; the expected lists ignore case.
    for (const char* name : {"b.pas", "A.dfm", "Unit1.PAS", "readme", "c.lfm", ".hidden.pas", "Project1.dpr",
                             "Unit1.pas.old"})
        touch(dir.filePath(name));
    QVERIFY(QDir(dir.path()).mkdir("sub.pas"));

    TFileListBox list;
    list.setMask(mask);
    list.setDirectory(dir.path());
    QCOMPARE(list.Items(), expected);
}

void WidgetsTest::fileListCurrentFileName() {
    QTemporaryDir dir;
    touch(dir.filePath("a.pas"));
    touch(dir.filePath("b.pas"));
    TFileListBox list;
    list.setDirectory(dir.path());
    // Filling the list makes no row current, and the name is then empty rather than the bare
    // directory.
    QCOMPARE(list.FileName(), QString());

    list.setCurrentRow(1);
    QCOMPARE(list.FileName(), dir.path() + "/b.pas");
    // Properties are looked up by name at run time, so a renamed one would compile and fail only
    // here.
    QCOMPARE(list.property("FileName").toString(), dir.path() + "/b.pas");

    // Refilling the list (new mask or directory) leaves nothing current.
    list.setMask("*.pas");
    // Both files still match the new mask, yet b.pas is not kept as the current file.
    QCOMPARE(list.FileName(), QString());

    // Several items can be selected at once.
    QCOMPARE(list.selectionMode(), QAbstractItemView::ExtendedSelection);
    QCOMPARE(list.sizeHintForRow(0), 19);
}

void WidgetsTest::fileListOfMissingDirectoryIsEmpty() {
    QTemporaryDir dir;
    touch(dir.filePath("a.pas"));
    TFileListBox list;
    list.setDirectory(dir.path());
    // The list is filled first, so the zero below shows that old entries are dropped, not just
    // that a new list starts empty.
    QCOMPARE(list.count(), 1);
    list.setDirectory(dir.filePath("missing"));
    QCOMPARE(list.count(), 0);
    QCOMPARE(list.FileName(), QString());
}

void WidgetsTest::directoryEditRaisesOneChangeForEveryKindOfChange() {
    TDirectoryEdit edit;
    // The form state finds the control by its class name and sets Directory.
    QCOMPARE(QString(edit.metaObject()->className()), QString("TDirectoryEdit"));
    QCOMPARE(edit.ButtonWidth(), 23);
    QSignalSpy spy(&edit, &TDirectoryEdit::DirectoryChanged);

    // Restored through the property.
    QVERIFY(edit.setProperty("Directory", "/tmp"));
    // Writing the property also changes the text of the line, and the two together must still
    // raise a single signal.
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.last().at(0).toString(), QString("/tmp"));
    QCOMPARE(edit.property("Text").toString(), QString("/tmp"));

    // Typed: one change per keystroke, the last one with the whole text.
    edit.lineEdit()->clear();
    // Clearing the line is a change in itself, from /tmp to nothing, so the spy is emptied after
    // it and counts keystrokes alone.
    spy.clear();
    QTest::keyClicks(edit.lineEdit(), "/usr");
    // Four characters give four signals: "/", "/u", "/us", "/usr".
    QCOMPARE(spy.count(), 4);
    QCOMPARE(spy.last().at(0).toString(), QString("/usr"));

    // Chosen with the button.
    QString startedAt;
    // The chooser answers at once and click() runs its slots before returning, so the results can
    // be checked on the next lines.
    edit.setChooser([&](QWidget*, const QString& start) {
        startedAt = start;
        return QString("/var");
    });
    spy.clear();
    edit.button()->click();
    // The chooser starts from the directory typed above, not from the one set through the
    // property.
    QCOMPARE(startedAt, QString("/usr"));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(edit.Directory(), QString("/var"));

    // Setting the same directory again is no change.
    spy.clear();
    edit.setDirectory("/var");
    QCOMPARE(spy.count(), 0);
}

void WidgetsTest::directoryEditKeepsItsDirectoryWhenChooserIsCancelled() {
    TDirectoryEdit edit;
    edit.setDirectory("/tmp");
    // A null string is how a chooser reports a cancel: it means no choice, not an empty directory.
    edit.setChooser([](QWidget*, const QString&) { return QString(); });
    QSignalSpy spy(&edit, &TDirectoryEdit::DirectoryChanged);
    edit.button()->click();
    QCOMPARE(spy.count(), 0);
    QCOMPARE(edit.Directory(), QString("/tmp"));
}

void WidgetsTest::filterEntriesFromText_data() {
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("descriptions");
    QTest::addColumn<QStringList>("masks");
    QTest::newRow("pairs") << "Unités DELPHI|*.pas|Fichiers projet|*.dpr" << QStringList{"Unités DELPHI", "Fichiers projet"}
                           << QStringList{"*.pas", "*.dpr"};
    QTest::newRow("mask with several patterns") << "Tout|*.dpr;*.pas" << QStringList{"Tout"} << QStringList{"*.dpr;*.pas"};
    // Split at the bars this gives A, *.a and B. B has no partner, so it becomes an entry with the
    // mask *.*.
    QTest::newRow("description without mask") << "A|*.a|B" << QStringList{"A", "B"} << QStringList{"*.a", "*.*"};
    // The empty part after the last bar makes no entry, unlike the B of the row above.
    QTest::newRow("trailing bar") << "A|*.a|" << QStringList{"A"} << QStringList{"*.a"};
    QTest::newRow("empty") << "" << QStringList{} << QStringList{};
}

void WidgetsTest::filterEntriesFromText() {
    QFETCH(QString, filter);
    QFETCH(QStringList, descriptions);
    QFETCH(QStringList, masks);
    TFilterComboBox combo;
    combo.setProperty("Filter", filter);
    QStringList gotDescriptions, gotMasks;
    for (int i = 0; i < combo.count(); ++i) {
        gotDescriptions << combo.itemText(i);
        gotMasks << combo.maskAt(i);
    }
    QCOMPARE(gotDescriptions, descriptions);
    QCOMPARE(gotMasks, masks);
    // A new filter selects its first entry; -1 is Qt's index for no selection.
    QCOMPARE(combo.ItemIndex(), descriptions.isEmpty() ? -1 : 0);
    // Without entries the mask falls back to *.*. A file list given that shows every file, where
    // an empty mask would show none.
    QCOMPARE(combo.Mask(), masks.isEmpty() ? QString("*.*") : masks.first());
    if (masks.size() > 1) {
        // The form state restores the entry by its index.
        QSignalSpy spy(&combo, &QComboBox::currentIndexChanged);
        QVERIFY(combo.setProperty("ItemIndex", 1));
        QCOMPARE(spy.count(), 1);
        QCOMPARE(combo.Mask(), masks[1]);
    }
    // The entry is kept by index only: the box publishes no Text.
    QCOMPARE(combo.metaObject()->indexOfProperty("Text"), -1);
}

void WidgetsTest::throttledYieldLetsOneCallPerInterval() {
    using Clock = std::chrono::steady_clock;
    // The yield reads this variable through a reference, so setting it moves the clock and the
    // test never waits.
    Clock::time_point now{};
    int processed = 0;
    // A stride of 1 makes each call read the clock, which leaves the interval as the only brake.
    ThrottledYield yield(20ms, [&] { ++processed; }, [&] { return now; }, 1);
    struct Step {
        int atMs;
        bool expected;
    };
    // The first call goes through; then one per 20 ms at most, measured from the
    // last call that went through.
    const std::vector<Step> steps{{0, true}, {1, false}, {19, false}, {20, true}, {39, false},
                                  {45, true}, {46, false}, {200, true}};
    // The calls at 0, 20, 45 and 200 go through. At 39 only 19 ms have passed since 20, while
    // exactly 20 ms is enough. At 46 the wait counts from 45, not from a fixed grid of 20 ms.
    for (const Step& step : steps) {
        now = Clock::time_point(std::chrono::milliseconds(step.atMs));
        QCOMPARE(yield(), step.expected);
    }
    QCOMPARE(processed, 4);
    // The clock still stands at 200, where a call has just gone through, so only the reset lets
    // the next one pass.
    yield.reset();
    QVERIFY(yield());
}

// With a stride, only one call in stride reads the clock: the calls between
// return at once however late it is, and the first call after a reset goes
// through at once.
void WidgetsTest::throttledYieldReadsTheClockOnOneCallInStride() {
    using Clock = std::chrono::steady_clock;
    Clock::time_point now{};
    int processed = 0;
    int clockReads = 0;
    ThrottledYield yield(20ms, [&] { ++processed; }, [&] { ++clockReads; return now; }, 4);
    QString outcomes;
    for (int call = 0; call < 10; ++call) {
        now += 1s;  // always past the interval: only the stride holds calls back
        outcomes += yield() ? 'y' : '-';
    }
    // Calls 0, 4 and 8 read the clock, hence three readings for ten calls.
    QCOMPARE(outcomes, QString("y---y---y-"));
    QCOMPARE(clockReads, 3);
    // Call 9 was the first one after a reading, so without the reset the next call would be held
    // back by the stride.
    yield.reset();
    QVERIFY(yield());
    QCOMPARE(processed, 4);
}

void WidgetsTest::runGuardDisablesControlsDuringRun() {
    QWidget window;
    auto* start = new QPushButton(&window);
    auto* other = new QPushButton(&window);
    auto* alreadyOff = new QPushButton(&window);
    // Off before the run and still handed to the guard: the check at the end shows that the guard
    // restores the earlier state instead of enabling everything.
    alreadyOff->setEnabled(false);
    RunGuard guard(&window);
    guard.setControls({start, alreadyOff});
    // Each flag starts at the opposite of what is expected, so the test also fails if the work is
    // never called.
    bool startEnabledDuringRun = true, otherEnabledDuringRun = false, runningDuringRun = false;
    QVERIFY(guard.run([&] {
        startEnabledDuringRun = start->isEnabled();
        otherEnabledDuringRun = other->isEnabled();
        runningDuringRun = guard.running();
    }));
    QVERIFY(!startEnabledDuringRun);
    QVERIFY(otherEnabledDuringRun);
    QVERIFY(runningDuringRun);
    QVERIFY(start->isEnabled());
    QVERIFY(!alreadyOff->isEnabled());
    QVERIFY(!guard.running());
}

void WidgetsTest::runGuardShowsFailureAndRestoresControls() {
    QWidget window;
    auto* start = new QPushButton(&window);
    RunGuard guard(&window);
    guard.setControls({start});
    // Has to come before run(), which does not return until its message box is closed.
    std::unique_ptr<QString> shown(closeNextMessageBox());
    // The exception does not leave run(): it becomes the text of the box and a false result.
    QVERIFY(!guard.run([] { throw std::runtime_error("Unit1.pas: cannot open"); }));
    QCOMPARE(*shown, QString("Unit1.pas: cannot open"));
    QVERIFY(start->isEnabled());
    QVERIFY(!guard.running());
}

void WidgetsTest::runGuardRefusesSecondStart() {
    QWidget window;
    RunGuard guard(&window);
    int inner = 0;
    bool secondAccepted = true;
    // The inner start comes from within the outer work, as when a button is pressed while the run
    // processes events. It is refused without calling its work, and the outer run still succeeds.
    QVERIFY(guard.run([&] { secondAccepted = guard.run([&] { ++inner; }); }));
    QVERIFY(!secondAccepted);
    QCOMPARE(inner, 0);
}

void WidgetsTest::unifiedDiffMarksEachLine_data() {
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<QStringList>("expected");  // kind letter and text: H hunk, C context, R removed, A added, N note
    QTest::newRow("same bytes: nothing") << QByteArray("a\nb\n") << QByteArray("a\nb\n") << QStringList{};
    QTest::newRow("only the line ends")
        << QByteArray("a\r\nb\r\n") << QByteArray("a\nb\n") << QStringList{"N fins de ligne ramenées à LF"};
    // The header gives start line and line count for each side: two lines before and two after,
    // with b counted in both.
    QTest::newRow("first line replaced")
        << QByteArray("old\nb\n") << QByteArray("new\nb\n")
        << QStringList{"H @@ -1,2 +1,2 @@", "R old", "A new", "C b"};
    QTest::newRow("a line changed and the line ends")
        << QByteArray("old\r\nb\r\n") << QByteArray("new\nb\n")
        << QStringList{"N fins de ligne ramenées à LF", "H @@ -1,2 +1,2 @@", "R old", "A new", "C b"};
    QTest::newRow("last line removed, with the one before as context")
        << QByteArray("a\nb\nc\n") << QByteArray("a\nb\n") << QStringList{"H @@ -1,3 +1,2 @@", "C a", "C b", "R c"};
    // An empty file counts zero lines, yet its side of the header still starts at 1.
    QTest::newRow("line added to an empty file") << QByteArray() << QByteArray("x\n")
                                                 << QStringList{"H @@ -1,0 +1,1 @@", "A x"};
    // The bytes of a binary form are no lines: its text is what the run changes.
    const QByteArray binary("TPF0\x06TForm1\x05" "Form1\x04" "Left\x02\x05\0\0", 26);
    // The text after the run equals the form's own text, so the note stands alone without a hunk.
    QTest::newRow("binary form written as its text")
        << binary << QByteArray("object Form1: TForm1\n  Left = 5\nend\n")
        << QStringList{"N fiche binaire mise en texte"};
    // The old side of the hunk is the binary form turned into text. That is why Left = 5 can
    // appear as a removed line although the bytes hold no such line.
    QTest::newRow("binary form whose text the rules change")
        << binary << QByteArray("object Form1: TForm1\n  Left = 6\nend\n")
        << QStringList{"N fiche binaire mise en texte", "H @@ -1,3 +1,3 @@", "C object Form1: TForm1", "R   Left = 5",
                       "A   Left = 6", "C end"};
}

void WidgetsTest::unifiedDiffMarksEachLine() {
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    QFETCH(QStringList, expected);
    QStringList got;
    for (const DiffLine& line : unifiedDiff(before.toStdString(), after.toStdString())) {
        // The enumerator's value is used as an offset into the letters, so kinds must stay
        // numbered hunk 0, context 1, removed 2, added 3, note 4. A kind of 3 points at A.
        const char* kind = "HCRAN" + static_cast<int>(line.kind);
        got << QString(QChar(*kind)) + ' ' + QString::fromStdString(line.text);
    }
    QCOMPARE(got, expected);
}

// The run hands over every file it would write, in its own order; the dialog
// lists those whose bytes would change, by name, relative to the directory.
void WidgetsTest::previewListsChangedFilesByName() {
    // Each entry holds the path, the bytes before and the bytes after. Unit2.pas differs in its
    // line end only and still counts as changed; Same.pas is left out.
    const std::vector<PreviewFile> files{
        {"/p/sub/Unit2.pas", "a\r\n", "a\n"},
        {"/p/Same.pas", "x\n", "x\n"},
        {"/p/b.dfm", "old\n", "new\n"},
        {"/p/Alpha.pas", "", "y\n"},
    };
    PreviewDialog dialog(files, "/p", "migration");
    QCOMPARE(dialog.listedPaths(), (QStringList{"/p/Alpha.pas", "/p/b.dfm", "/p/sub/Unit2.pas"}));
    auto* list = dialog.findChild<QListWidget*>("Files");
    QVERIFY(list != nullptr);
    QStringList shown;
    for (int i = 0; i < list->count(); ++i) shown << list->item(i)->text();
    QCOMPARE(shown, (QStringList{"Alpha.pas", "b.dfm", "sub/Unit2.pas"}));
    QCOMPARE(dialog.windowTitle(), QString("Aperçu de la migration"));
    QCOMPARE(dialog.findChild<QLabel*>("Heading")->text(),
             QString("La migration modifierait 3 fichiers ; rien n'a été écrit."));
    // The first file's diff is up; another is a click away.
    QVERIFY(dialog.diffText().contains("+y"));
    // The index follows the list as shown: 1 is b.dfm here, while entry 1 of the vector is
    // Same.pas.
    dialog.selectFile(1);
    QCOMPARE(dialog.diffText(), QString("@@ -1,1 +1,1 @@\n-old\n+new"));
}

void WidgetsTest::standardButtonsSpeakFrench() {
    // A false result means that Qt's own catalogue did not load. The default locale and the extra
    // dialog words are set by then, and they remain in force for the tests that run later.
    QVERIFY2(installFrenchQtTranslations(*qApp), "qtbase_fr.qm not found: install qt6-translations-l10n");
    QMessageBox box(QMessageBox::Question, "Titre", "Question ?",
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel | QMessageBox::Save);
    QCOMPARE(box.button(QMessageBox::Yes)->text(), QString("&Oui"));
    QCOMPARE(box.button(QMessageBox::No)->text(), QString("&Non"));
    QCOMPARE(box.button(QMessageBox::Cancel)->text(), QString("Annuler"));
    QCOMPARE(box.button(QMessageBox::Save)->text(), QString("Enregistrer"));
}

void WidgetsTest::displayTextIsUtf8_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("shown");
    QTest::newRow("ASCII") << QByteArray("Caption = 'OK'") << QString("Caption = 'OK'");
    QTest::newRow("UTF-8 already") << QByteArray("// \xc3\xa9t\xc3\xa9") << QString("// été");
    // A lone E9 followed by a letter is not valid UTF-8, so the bytes are read as Windows-1252.
    // There 80 is the euro sign and 9C is œ, which Latin-1 does not have.
    QTest::newRow("Windows-1252") << QByteArray("// \xe9t\xe9 \x80 \x9c") << QString("// été € œ");
}

void WidgetsTest::displayTextIsUtf8() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, shown);
    QCOMPARE(QString::fromStdString(displayText(bytes.toStdString())), shown);
}

// The file dialogs' words and file types in French whatever the locale the
// tests run in.
void WidgetsTest::fileDialogsSpeakFrench() {
    // Installed here as well, so that this test passes when it is run alone.
    QVERIFY(installFrenchQtTranslations(*qApp));
    QCOMPARE(QLocale().language(), QLocale::French);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir("sous"));
    touch(dir.filePath("Unit1.pas"));
    QFileSystemModel model;
    const QModelIndex root = model.setRootPath(dir.path());
    // The model reads the directory in the background, so the count is polled, with events
    // processed, until the subdirectory and the file are both there.
    QTRY_COMPARE(model.rowCount(root), 2);
    // Qt asks the translator installed last first. The qtbase catalogue has no word for this one,
    // so the answer comes from DialogWords.
    QCOMPARE(model.type(model.index(dir.filePath("sous"))), QString("Dossier"));
    QVERIFY2(model.type(model.index(dir.filePath("Unit1.pas"))).contains("Pascal"),
             qPrintable(model.type(model.index(dir.filePath("Unit1.pas")))));
    // Pascal alone would fit the English name too; a name that begins with "code" shows the French
    // one.
    QCOMPARE(model.type(model.index(dir.filePath("Unit1.pas"))).left(4), QString("code"));
}

// Supplies a main that creates the QApplication before any widget. The moc include has to follow
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(WidgetsTest)
#include "widgets_test.moc"
