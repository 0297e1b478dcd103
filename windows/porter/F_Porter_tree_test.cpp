// The tree converter's window: Convertir walks the tree under the directory
// field and converts every unit and form file in place.

#include <memory>

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QMap>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QElapsedTimer>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>

#include "common/errors.h"
#include "converter/file_count.h"
#include "windows/widgets/preview_dialog.h"
#include "windows/porter/F_Porter_tree.h"
#include "formstate/user_ini.h"
#include "windows/widgets/directory_edit.h"
#include "windows/widgets/file_list_box.h"
#include "windows/widgets/filter_combo_box.h"
#include "windows/widgets/modal_answerer.h"
#include "windows/widgets/window_main.h"
#include "windows/widgets/window_test_support.h"

namespace {

using porter::window_test::logOf;
using porter::window_test::readAll;
using porter::window_test::writeFile;

// A window whose Pascal rewriter notes the state of the window while a file is
// being converted, and can be made to fail.
class ObservedWindow : public TForm1 {
public:
    using TForm1::TForm1;
    void ConvertitLignePas(porter::TStringList& lines, const std::string& path) override {
        ++pascalFiles;
        progressSeen.push_back(Progress->value());
        progressMaximum = Progress->maximum();
        annulerEnabled = Annuler->isEnabled();
        if (pascalFiles == cancelAt) Annuler->click();
        if (pascalFiles == closeAt) closedDuringRun = close();
        if (!observe) {
            TForm1::ConvertitLignePas(lines, path);
            return;
        }
        convertirEnabled = Convertir->isEnabled();
        directoryEnabled = DirectoryEdit->isEnabled();
        filterEnabled = FilterComboBox->isEnabled();
        rulesEnabled = cbx_Regles->isEnabled();
        // The yield hook lets pending events through during the run, throttled.
        bool fired = false;
        QTimer::singleShot(0, this, [&] { fired = true; });
        QElapsedTimer waited;
        waited.start();
        while (!fired && waited.elapsed() < 1000) processMessages();
        eventsProcessed = fired;
        Convertir->click();
        if (failWith) throw porter::RuleError(2, failWith);
        TForm1::ConvertitLignePas(lines, path);
    }
    // Rules that misfire on a form: its last "end" goes.
    void ConvertitLigneDFM(porter::TStringList& lines, const std::string& path) override {
        TForm1::ConvertitLigneDFM(lines, path);
        if (breakForms) lines.erase(lines.count() - 1);
    }
    bool breakForms = false;

    int pascalFiles = 0;
    bool observe = true;  // the checks below, on every file
    int cancelAt = 0;     // presses Annuler while this file (1-based) is converted
    int closeAt = 0;      // closes the window while this file is converted
    QList<int> progressSeen;
    int progressMaximum = 0;
    bool annulerEnabled = false;
    bool convertirEnabled = true, directoryEnabled = true, filterEnabled = true, rulesEnabled = true,
         eventsProcessed = false,
         closedDuringRun = true;
    const char* failWith = nullptr;
};

}  // namespace

class TreeWindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void formHasOneListAndNoMerge();
    void convertsTheTree_data();
    void convertsTheTree();
    void failureShowsItsMessageAndKeepsTheLog();
    void formsLeftAsTheyWereAreSummedUpAtTheEnd();
    void controlsInactiveDuringRun();
    void progressReachesTheFileCount();
    void annulerStopsBetweenTwoFiles();
    void closingDuringARunAsksWhetherToStop_data();
    void closingDuringARunAsksWhetherToStop();
    void summaryOfWhatBecameOfTheFiles();
    void previewListsWhatARunChangesAndWritesNothing();
    void missingDirectoryIsAnError();
    void panesGrowWithTheWindow();
    void ruleSetChosenInTheWindow_data();
    void ruleSetChosenInTheWindow();
    void ruleSetIsRemembered();
    void newDirectoryOrRunClearsTheLastRun();
    void emptyAndMissingDirectoryShownAlike_data();
    void emptyAndMissingDirectoryShownAlike();
    void smallestSizeCutsNothing();
    void previewShowsABinaryFormAsItsText();
    void lazarusProjectsAfterTheConversion();

private:
    std::unique_ptr<QTemporaryDir> home_;
    std::shared_ptr<porter::UserIni> iniFiles_;
    QString top_;
};

void TreeWindowTest::initTestCase() {
    // The windows' programs load them; the question asked on closing is
    // checked in French.
    QVERIFY2(installFrenchQtTranslations(*qApp), "qtbase_fr.qm not found: install qt6-translations-l10n");
}

void TreeWindowTest::init() {
    home_ = std::make_unique<QTemporaryDir>();
    iniFiles_ = std::make_shared<porter::UserIni>(
        porter::IniPaths{(home_->path() + "/bin/porter-tree").toStdString(),
                         (home_->path() + "/home").toStdString(), (home_->path() + "/config").toStdString(),
                         (home_->path() + "/etc").toStdString()});
    QVERIFY(QDir().mkpath(home_->path() + "/config"));
    // top/Unit1.pas, top/Project1.dpr, top/sub/Form1.dfm
    top_ = home_->path() + "/top";
    QVERIFY(QDir().mkpath(top_ + "/sub"));
    writeFile(top_ + "/Unit1.pas", "unit Unit1;\r\n\r\ninterface\r\n\r\nimplementation\r\n\r\nend.");
    writeFile(top_ + "/Project1.dpr", "program Project1;\r\nbegin\r\nend.\r\n");
    writeFile(top_ + "/sub/Form1.dfm", "object Form1: TForm1\r\n  Left = 0\r\nend\r\n");
}

void TreeWindowTest::cleanup() { iniFiles_.reset(); }

void TreeWindowTest::formHasOneListAndNoMerge() {
    TForm1 window(iniFiles_);
    window.show();
    QCOMPARE(window.objectName(), QString("Form1"));
    QCOMPARE(window.findChildren<TFileListBox*>().size(), 1);
    QVERIFY(window.findChild<QObject*>("FileListBoxLang2") == nullptr);
    QVERIFY(window.findChild<QObject*>("SaveDialog") == nullptr);
    QCOMPARE(window.revision(), porter::converter::Revision::Earlier);
    QCOMPARE(window.Convertir->text(), QString("Convertir"));
    QCOMPARE(window.ch_utf8->text(), QString("Traduction utf8"));
    QCOMPARE(window.Messages->geometry().right(), window.width() - 1);

    window.DirectoryEdit->setDirectory(top_);
    QCOMPARE(window.FileListBox->Items(), (QStringList{"Project1.dpr", "Unit1.pas"}));
    window.FilterComboBox->setCurrentIndex(3);
    QCOMPARE(window.FileListBox->Items(), QStringList{"Unit1.pas"});
}

void TreeWindowTest::convertsTheTree_data() {
    QTest::addColumn<QString>("suffix");
    QTest::newRow("directory as typed") << "";
    QTest::newRow("directory typed with a trailing slash") << "/";
}

void TreeWindowTest::convertsTheTree() {
    QFETCH(QString, suffix);
    const QByteArray project = readAll(top_ + "/Project1.dpr");
    TForm1 window(iniFiles_);
    window.show();
    window.DirectoryEdit->setDirectory(top_ + suffix);
    window.Messages->appendPlainText("left from an earlier run");

    QTest::mouseClick(window.Convertir, Qt::LeftButton);

    const QString typed = top_ + suffix;
    const QString sub = top_ + "/sub";
    // The subdirectory's whole walk comes before the top directory's files.
    QCOMPARE(logOf(window), (QStringList{"-> Parcours de " + typed, "-> Parcours de " + sub,
                                         "  - Fichier Form1.dfm converti...", "-> Fin pour " + sub + ".",
                                         "  - Fichier Unit1.pas converti...", "-> Fin pour " + typed + ".",
                                         "-> Tout est fini ."}));
    // Written back with LF line ends; the project file is left alone.
    QCOMPARE(readAll(top_ + "/Unit1.pas"), QByteArray("unit Unit1;\n\ninterface\n\nimplementation\n\nend.\n"));
    QCOMPARE(readAll(top_ + "/sub/Form1.dfm"), QByteArray("object Form1: TForm1\n  Left = 0\nend\n"));
    QCOMPARE(readAll(top_ + "/Project1.dpr"), project);
}

void TreeWindowTest::failureShowsItsMessageAndKeepsTheLog() {
    const QByteArray unit = readAll(top_ + "/Unit1.pas");
    ObservedWindow window(iniFiles_);
    window.failWith = "no closing \"end\"";
    window.show();
    window.DirectoryEdit->setDirectory(top_);

    ModalAnswerer answerer;
    QTest::mouseClick(window.Convertir, Qt::LeftButton);

    QCOMPARE(answerer.messages().size(), 1);
    QVERIFY2(answerer.messages().first().contains("no closing \"end\""), qPrintable(answerer.messages().first()));
    // The lines written before the failure stay; the run's closing lines do not come.
    QCOMPARE(logOf(window), (QStringList{"-> Parcours de " + top_, "-> Parcours de " + top_ + "/sub",
                                         "  - Fichier Form1.dfm converti...", "-> Fin pour " + top_ + "/sub.",
                                         "  - Fichier Unit1.pas converti..."}));
    QCOMPARE(readAll(top_ + "/Unit1.pas"), unit);
    QVERIFY(window.Convertir->isEnabled());

    // Usable again: the next run goes to its end.
    window.failWith = nullptr;
    QTest::mouseClick(window.Convertir, Qt::LeftButton);
    QCOMPARE(logOf(window).last(), QString("-> Tout est fini ."));
}

// A form the rules would leave unreadable stays as it was; the log names it,
// the run goes to its end, and a message box then says how many forms were
// left and why.
void TreeWindowTest::formsLeftAsTheyWereAreSummedUpAtTheEnd() {
    const QByteArray form = readAll(top_ + "/sub/Form1.dfm");
    ObservedWindow window(iniFiles_);
    window.breakForms = true;
    window.show();
    window.DirectoryEdit->setDirectory(top_);

    ModalAnswerer answerer;
    QTest::mouseClick(window.Convertir, Qt::LeftButton);

    QCOMPARE(readAll(top_ + "/sub/Form1.dfm"), form);
    const QString why = top_ + "/sub/Form1.dfm:3:1: fin du texte : le bloc ouvert ligne 1 n'a pas de « end »";
    QCOMPARE(logOf(window), (QStringList{"-> Parcours de " + top_, "-> Parcours de " + top_ + "/sub",
                                         "  - Fichier Form1.dfm laissé tel quel : la fiche convertie ne se lit plus (" +
                                             why + ")",
                                         "-> Fin pour " + top_ + "/sub.", "  - Fichier Unit1.pas converti...",
                                         "-> Fin pour " + top_ + ".", "-> Tout est fini ."}));
    QCOMPARE(answerer.messages(), QStringList{"1 fiche laissée telle quelle :\n  " + why + "\n"});

    // A run that leaves every form readable says nothing more.
    window.breakForms = false;
    QTest::mouseClick(window.Convertir, Qt::LeftButton);
    QCOMPARE(answerer.messages().size(), 1);
    QCOMPARE(logOf(window).last(), QString("-> Tout est fini ."));
}

void TreeWindowTest::controlsInactiveDuringRun() {
    ObservedWindow window(iniFiles_);
    window.show();
    window.DirectoryEdit->setDirectory(top_);
    // Closing waits for the end of the run, which still uses the window.
    window.closeAt = 1;
    ModalAnswerer answerer;
    answerer.answerQuestionsWith(QMessageBox::No);
    QTest::mouseClick(window.Convertir, Qt::LeftButton);

    QVERIFY(window.eventsProcessed);
    // Closing asked whether to stop; the answer was no.
    QCOMPARE(answerer.messages().size(), 1);
    QVERIFY(!window.closedDuringRun);
    QCOMPARE(logOf(window).last(), QString("-> Tout est fini ."));
    QVERIFY(window.isVisible());
    QCOMPARE(window.pascalFiles, 1);  // the press during the run started nothing
    QVERIFY(!window.convertirEnabled);
    QVERIFY(!window.directoryEnabled);
    QVERIFY(!window.filterEnabled);
    QVERIFY(!window.rulesEnabled);
    QVERIFY(window.Convertir->isEnabled());
    QVERIFY(window.DirectoryEdit->isEnabled());
    QVERIFY(window.FilterComboBox->isEnabled());
}

namespace {

// Bytes of every file under dir, by path relative to it.
std::map<QString, QByteArray> snapshot(const QString& dir) {
    std::map<QString, QByteArray> files;
    QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files[QDir(dir).relativeFilePath(path)] = readAll(path);
    }
    return files;
}

// n units with CR LF line ends, which a run changes.
void putUnits(const QString& dir, int n) {
    QVERIFY(QDir().mkpath(dir));
    for (int i = 0; i < n; ++i) writeFile(dir + QString("/Unit%1.pas").arg(i), "unit U;\r\nend.\r\n");
}

}  // namespace

void TreeWindowTest::progressReachesTheFileCount() {
    putUnits(top_ + "/more", 4);
    const long count = porter::converter::countFilesToConvert(top_.toStdString());
    QCOMPARE(count, 6L);  // Unit1.pas, sub/Form1.dfm and the four units; not Project1.dpr
    ObservedWindow window(iniFiles_);
    window.observe = false;
    window.show();
    window.DirectoryEdit->setDirectory(top_);
    QTest::mouseClick(window.Convertir, Qt::LeftButton);

    // The total is known from the first file on.
    QCOMPARE(window.progressMaximum, 6);
    QCOMPARE(window.progressSeen.size(), 5);
    // A file counts once it is on disk, which it reaches while the next one
    // is rewritten: the bar is at most one file behind.
    for (int i = 1; i < window.progressSeen.size(); ++i) {
        QVERIFY(window.progressSeen[i] >= window.progressSeen[i - 1]);
        if (i >= 2) QVERIFY(window.progressSeen[i] > window.progressSeen[i - 2]);
    }
    QCOMPARE(window.Progress->value(), 6);
    QCOMPARE(window.Progress->maximum(), 6);
    QVERIFY(window.annulerEnabled);
    QVERIFY(!window.Annuler->isEnabled());
}

void TreeWindowTest::annulerStopsBetweenTwoFiles() {
    const QString flat = home_->path() + "/flat";
    putUnits(flat, 5);
    ObservedWindow window(iniFiles_);
    window.observe = false;
    window.cancelAt = 2;
    window.show();
    window.DirectoryEdit->setDirectory(flat);
    ModalAnswerer answerer;
    QTest::mouseClick(window.Convertir, Qt::LeftButton);

    // The file being converted when Annuler was pressed is finished; none after.
    QCOMPARE(window.pascalFiles, 2);
    const QStringList log = logOf(window);
    QCOMPARE(log.last(), QString("-> Arrêté par l'utilisateur après 2 fichiers."));
    QVERIFY(!log.contains("-> Tout est fini ."));
    QVERIFY(answerer.messages().isEmpty());  // a stop is no failure
    int converted = 0;
    for (const auto& [name, bytes] : snapshot(flat)) {
        if (bytes == "unit U;\nend.\n")
            ++converted;
        else
            QCOMPARE(bytes, QByteArray("unit U;\r\nend.\r\n"));
    }
    QCOMPARE(converted, 2);
    QVERIFY(window.StatusLine->text().startsWith("Arrêté : 2 fichiers modifiés"));
    QVERIFY(!window.Annuler->isEnabled());
    QVERIFY(window.Convertir->isEnabled());

    // The next run goes to its end.
    window.cancelAt = 0;
    window.pascalFiles = 0;
    QTest::mouseClick(window.Convertir, Qt::LeftButton);
    QCOMPARE(logOf(window).last(), QString("-> Tout est fini ."));
}

void TreeWindowTest::closingDuringARunAsksWhetherToStop_data() {
    QTest::addColumn<bool>("stop");
    QTest::newRow("the user stops the run") << true;
    QTest::newRow("the user lets it go on") << false;
}

void TreeWindowTest::closingDuringARunAsksWhetherToStop() {
    QFETCH(bool, stop);
    const QString flat = home_->path() + "/flat";
    putUnits(flat, 4);
    ObservedWindow window(iniFiles_);
    window.observe = false;
    window.closeAt = 1;
    window.show();
    window.DirectoryEdit->setDirectory(flat);
    ModalAnswerer answerer;
    answerer.answerQuestionsWith(stop ? QMessageBox::Yes : QMessageBox::No);
    QTest::mouseClick(window.Convertir, Qt::LeftButton);

    QCOMPARE(answerer.messages().size(), 1);
    QVERIFY(answerer.messages().first().contains("en cours"));
    QCOMPARE(answerer.buttonTexts().first(), (QStringList{"&Non", "&Oui"}));
    QVERIFY(!window.closedDuringRun);  // the window waits for the run either way
    QCOMPARE(window.pascalFiles, stop ? 1 : 4);
    QCOMPARE(logOf(window).last(), stop ? QString("-> Arrêté par l'utilisateur après 1 fichier.")
                                        : QString("-> Tout est fini ."));
    QCOMPARE(window.isVisible(), !stop);
}

void TreeWindowTest::summaryOfWhatBecameOfTheFiles() {
    // The subdirectory is walked before the top directory's files, so the
    // unreadable file, which ends the run, comes last.
    const QString tree = home_->path() + "/tree";
    QVERIFY(QDir().mkpath(tree + "/sub"));
    writeFile(tree + "/sub/Same.pas", "unit Same;\nend.\n");         // already as a run leaves it
    writeFile(tree + "/sub/Changed.pas", "unit Changed;\r\nend.\r\n");  // CR LF become LF
    writeFile(tree + "/sub/Binary.dfm", QByteArray("TPF0\x06TForm1\x05" "Form1\0\0", 19));  // becomes text
    writeFile(tree + "/sub/Image.dfm", QByteArray("object\0", 7));  // not text, and no binary form
    writeFile(tree + "/Locked.pas", "unit Locked;\r\n");
    QVERIFY(QFile::setPermissions(tree + "/Locked.pas", {}));
    // Everyone may go through and write the tree; only Locked.pas is closed.
    for (const QString& d : {home_->path(), tree, tree + "/sub"}) QVERIFY(::chmod(qPrintable(d), 0777) == 0);
    for (const char* f : {"/sub/Same.pas", "/sub/Changed.pas", "/sub/Binary.dfm", "/sub/Image.dfm"})
        QVERIFY(::chmod(qPrintable(tree + f), 0666) == 0);
    const std::map<QString, QByteArray> before = snapshot(tree + "/sub");

    TForm1 window(iniFiles_);
    window.show();
    window.DirectoryEdit->setDirectory(tree);
    ModalAnswerer answerer;
    // Root reads every file: the run's reads and writes are made as nobody.
    const bool root = ::geteuid() == 0;
    if (root) ::setfsuid(65534);
    QTest::mouseClick(window.Convertir, Qt::LeftButton);
    if (root) ::setfsuid(0);

    QCOMPARE(answerer.messages().size(), 1);
    QCOMPARE(answerer.messages().first(), tree + "/Locked.pas: lecture impossible : permission refusée");
    const porter::RunSummary& summary = window.summary();
    QCOMPARE(summary.changed(), 2L);
    QCOMPARE(summary.unchanged, 1L);
    QCOMPARE(summary.fromBinaryForms, 1L);
    QCOMPARE(summary.notText, 1L);
    QCOMPARE(summary.errors, 1L);
    QCOMPARE(window.StatusLine->text(),
             QString("2 fichiers modifiés (dont 1 seulement par ses fins de ligne), 1 inchangé, 1 fiche binaire "
                     "convertie en texte, 1 laissé tel quel (1 non texte), 0 fiche laissée inchangée par le contrôle, "
                     "1 erreur."));
    // The status line is not the log: the log keeps its own lines.
    QVERIFY(!window.Messages->toPlainText().contains("modifié"));
    const std::map<QString, QByteArray> after = snapshot(tree + "/sub");
    QCOMPARE(after.at("Same.pas"), before.at("Same.pas"));
    QCOMPARE(after.at("Image.dfm"), before.at("Image.dfm"));
    QCOMPARE(after.at("Binary.dfm"), QByteArray("object Form1: TForm1\nend\n"));
    QCOMPARE(after.at("Changed.pas"), QByteArray("unit Changed;\nend.\n"));
}

void TreeWindowTest::previewListsWhatARunChangesAndWritesNothing() {
    writeFile(top_ + "/sub/Same.pas", "unit Same;\nend.\n");
    writeFile(top_ + "/sub/Binary.dfm", QByteArray("TPF0\x06TForm1\0", 12));
    const std::map<QString, QByteArray> before = snapshot(top_);
    TForm1 window(iniFiles_);
    window.show();
    window.DirectoryEdit->setDirectory(top_);

    QStringList listed;
    QString diff;
    ModalAnswerer answerer([&](QWidget* dialog) {
        auto* preview = qobject_cast<PreviewDialog*>(dialog);
        if (preview == nullptr) return false;
        listed = preview->listedPaths();
        preview->selectFile(listed.indexOf(top_ + "/Unit1.pas"));
        diff = preview->diffText();
        preview->reject();
        return true;
    });
    QTest::mouseClick(window.Apercu, Qt::LeftButton);
    QCOMPARE(answerer.otherDialogs(), 1);
    QVERIFY(answerer.messages().isEmpty());
    QCOMPARE(snapshot(top_), before);  // nothing written
    QVERIFY(window.Messages->toPlainText().isEmpty());
    // Only the line ends of Unit1.pas change.
    QVERIFY2(diff.contains("fins de ligne"), qPrintable(diff));

    QTest::mouseClick(window.Convertir, Qt::LeftButton);
    QCOMPARE(logOf(window).last(), QString("-> Tout est fini ."));
    QStringList changed;
    for (const auto& [name, bytes] : snapshot(top_))
        if (before.at(name) != bytes) changed << top_ + "/" + name;
    listed.sort();
    changed.sort();
    QCOMPARE(listed, changed);
    QCOMPARE(changed, (QStringList{top_ + "/Unit1.pas", top_ + "/sub/Form1.dfm"}));
}

void TreeWindowTest::missingDirectoryIsAnError() {
    const QString missing = home_->path() + "/disparu";
    TForm1 window(iniFiles_);
    window.show();
    window.DirectoryEdit->setDirectory(missing);
    for (QPushButton* button : {window.Convertir, window.Apercu}) {
        ModalAnswerer answerer;
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(answerer.messages(), QStringList{"Répertoire introuvable : " + missing});
        QVERIFY(!logOf(window).contains("-> Tout est fini ."));
        QVERIFY(window.Convertir->isEnabled());
    }
}

void TreeWindowTest::panesGrowWithTheWindow() {
    TForm1 window(iniFiles_);
    window.show();
    QCOMPARE(window.Messages->width(), 406);
    const int list = window.FileListBox->width();
    window.resize(window.width() + 400, window.height() + 100);
    QTRY_VERIFY(window.Messages->width() > 406);
    QVERIFY(window.FileListBox->width() > list);
    QCOMPARE(window.Messages->geometry().right(), window.width() - 1);
    // The run's controls keep to the right of the design's; the status line
    // takes the whole width under them.
    QVERIFY(window.Apercu->x() > window.ch_utf8->geometry().right());
    QCOMPARE(window.StatusLine->geometry(),
             QRect(0, window.Panel1->geometry().bottom() + 1, window.width(), window.StatusLine->height()));
    QCOMPARE(window.StatusLine->geometry().bottom(), window.height() - 1);
}

void TreeWindowTest::ruleSetChosenInTheWindow_data() {
    QTest::addColumn<int>("choice");  // -1: as the window opens
    QTest::addColumn<QByteArray>("expected");
    // The earlier rules only rename; the current ones also drop the unit of
    // a component set the project leaves behind.
    QTest::newRow("as it opens: the earlier rules")
        << -1 << QByteArray("unit U;\ninterface\nuses Windows, Forms, cxGrid;\nimplementation\nend.\n");
    QTest::newRow("the current rules") << 1 << QByteArray("unit U;\ninterface\nuses Windows, Forms;\nimplementation\nend.\n");
    QTest::newRow("back to the earlier rules")
        << 0 << QByteArray("unit U;\ninterface\nuses Windows, Forms, cxGrid;\nimplementation\nend.\n");
}

void TreeWindowTest::ruleSetChosenInTheWindow() {
    QFETCH(int, choice);
    QFETCH(QByteArray, expected);
    const QString flat = home_->path() + "/flat";
    QVERIFY(QDir().mkpath(flat));
    writeFile(flat + "/U.pas", "unit U;\r\ninterface\r\nuses Windows, Forms, cxGrid;\r\nimplementation\r\nend.\r\n");
    TForm1 window(iniFiles_);
    window.show();
    QCOMPARE(window.lb_Regles->text(), QString("Règles :"));
    QCOMPARE(window.cbx_Regles->count(), 2);
    QCOMPARE(window.cbx_Regles->itemText(0), QString("anciennes : renommages seuls"));
    QCOMPARE(window.cbx_Regles->itemText(1), QString("actuelles : conversion complète"));
    if (choice == 1) window.cbx_Regles->setCurrentIndex(0);  // from the other entry
    if (choice >= 0) window.cbx_Regles->setCurrentIndex(choice);
    window.DirectoryEdit->setDirectory(flat);
    QTest::mouseClick(window.Convertir, Qt::LeftButton);
    QCOMPARE(logOf(window).last(), QString("-> Tout est fini ."));
    QCOMPARE(readAll(flat + "/U.pas"), expected);
    QCOMPARE(window.revision(),
             choice == 1 ? porter::converter::Revision::Current : porter::converter::Revision::Earlier);
}

void TreeWindowTest::ruleSetIsRemembered() {
    {
        TForm1 window(iniFiles_);
        window.show();
        QCOMPARE(window.cbx_Regles->currentIndex(), 0);
        window.cbx_Regles->setCurrentIndex(1);
    }
    iniFiles_->FreeUserIni();
    const QByteArray ini = readAll(home_->path() + "/config/user_config.ini");
    QVERIFY2(ini.contains("cbx_Regles.ItemIndex=1"), ini.constData());
    TForm1 again(iniFiles_);
    again.show();
    QCOMPARE(again.cbx_Regles->currentIndex(), 1);
    QCOMPARE(again.chosenRevision(), porter::converter::Revision::Current);
}

void TreeWindowTest::newDirectoryOrRunClearsTheLastRun() {
    const QString other = home_->path() + "/other";
    putUnits(other, 2);
    TForm1 window(iniFiles_);
    window.show();
    window.DirectoryEdit->setDirectory(top_);
    QTest::mouseClick(window.Convertir, Qt::LeftButton);
    QVERIFY(!logOf(window).isEmpty());
    QVERIFY(window.Progress->isTextVisible());
    QCOMPARE(window.Progress->value(), 2);
    QVERIFY(!window.StatusLine->text().isEmpty());

    // The log, the bar and the status line told of the directory before.
    window.DirectoryEdit->setDirectory(other);
    QCOMPARE(logOf(window), QStringList{});
    QVERIFY(!window.Progress->isTextVisible());
    QCOMPARE(window.Progress->value(), 0);
    QCOMPARE(window.StatusLine->text(), QString());

    QTest::mouseClick(window.Convertir, Qt::LeftButton);
    QCOMPARE(logOf(window).first(), "-> Parcours de " + other);
    QCOMPARE(window.StatusLine->text().left(19), QString("2 fichiers modifiés"));
    // A preview is a new run: the last run's log goes, and it adds none.
    ModalAnswerer answerer([](QWidget* dialog) {
        if (qobject_cast<PreviewDialog*>(dialog) == nullptr) return false;
        dialog->close();
        return true;
    });
    QTest::mouseClick(window.Apercu, Qt::LeftButton);
    QCOMPARE(answerer.otherDialogs(), 1);
    QCOMPARE(logOf(window), QStringList{});
    QCOMPARE(window.StatusLine->text(), QString("Aperçu : 0 fichier serait modifié."));
}

void TreeWindowTest::emptyAndMissingDirectoryShownAlike_data() {
    QTest::addColumn<QString>("directory");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty field") << "" << "Nom de répertoire vide : aucun répertoire n'est parcouru";
    QTest::newRow("missing directory") << "disparu" << "Répertoire introuvable : %1/disparu";
}

void TreeWindowTest::emptyAndMissingDirectoryShownAlike() {
    QFETCH(QString, directory);
    QFETCH(QString, message);
    if (message.contains("%1")) message = message.arg(home_->path());
    TForm1 window(iniFiles_);
    window.show();
    for (QPushButton* button : {window.Convertir, window.Apercu}) {
        // A run went well before: what it left on screen must not stay.
        window.DirectoryEdit->setDirectory(top_);
        QTest::mouseClick(window.Convertir, Qt::LeftButton);
        QVERIFY(!window.StatusLine->text().isEmpty());
        window.DirectoryEdit->setDirectory(directory.isEmpty() ? directory : home_->path() + "/" + directory);
        window.Messages->appendPlainText("left from an earlier run");
        ModalAnswerer answerer;
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(answerer.messages(), QStringList{message});
        QCOMPARE(logOf(window), QStringList{});
        QCOMPARE(window.StatusLine->text(), QString());
        QVERIFY(!window.Progress->isTextVisible());
        QVERIFY(!window.Annuler->isEnabled());
        QVERIFY(window.Convertir->isEnabled());
    }
}

void TreeWindowTest::smallestSizeCutsNothing() {
    const QString longName = "doublecmd.bak.unite.form1.pas";  // 29 characters
    writeFile(top_ + "/" + longName, "unit U;\nend.\n");
    TForm1 window(iniFiles_);
    window.DirectoryEdit->setDirectory(top_);
    window.resize(300, 200);
    window.show();
    // The window goes no smaller than its smallest size.
    QTRY_COMPARE(window.size(), window.minimumSize().expandedTo(QSize(300, 200)));
    QCOMPARE(porter::window_test::cutControls(window, longName), QStringList{});
}

void TreeWindowTest::previewShowsABinaryFormAsItsText() {
    // A binary form holding a property the earlier rules rename, and a unit
    // in Windows-1252 with an accented comment on the line they change.
    writeFile(top_ + "/sub/Binary.dfm",
              QByteArray("TPF0\x06TForm1\x05" "Form1\x0c" "SauvePosForm\x09\0\0", 34));
    writeFile(top_ + "/Accents.pas", "unit Accents;\r\nbegin\r\n  F.SauvePosForm := True; // \xe9t\xe9\r\nend.\r\n");
    TForm1 window(iniFiles_);
    window.show();
    window.DirectoryEdit->setDirectory(top_);
    QMap<QString, QString> diffs;
    ModalAnswerer answerer([&](QWidget* dialog) {
        auto* preview = qobject_cast<PreviewDialog*>(dialog);
        if (preview == nullptr) return false;
        const QStringList listed = preview->listedPaths();
        for (int row = 0; row < listed.size(); ++row) {
            preview->selectFile(row);
            diffs[QFileInfo(listed[row]).fileName()] = preview->diffText();
        }
        preview->reject();
        return true;
    });
    QTest::mouseClick(window.Apercu, Qt::LeftButton);
    QCOMPARE(answerer.otherDialogs(), 1);
    // Announced as such, then the diff of the text the run writes for it.
    QCOMPARE(diffs.value("Binary.dfm"), QString("@@ fiche binaire mise en texte @@\n@@ -1,3 +1,3 @@\n"
                                                " object Form1: TForm1\n-  SauvePosForm = True\n"
                                                "+  SavePosForm = True\n end"));
    // The accents read as letters, not as boxes.
    QCOMPARE(diffs.value("Accents.pas"), QString("@@ fins de ligne ramenées à LF @@\n@@ -1,4 +1,4 @@\n unit Accents;\n"
                                                 " begin\n-  F.SauvePosForm := True; // été\n"
                                                 "+  F.SavePosForm := True; // été\n end."));
}

// Projet Lazarus: after the conversion, the Lazarus project beside each
// .dpr of the tree; its preview lists the files it would make or change and
// writes nothing; unchecked, no project is made.
void TreeWindowTest::lazarusProjectsAfterTheConversion() {
    writeFile(top_ + "/Project1.dpr", "program Project1;\r\nuses\r\n  Forms,\r\n  Unit1 in 'Unit1.pas';\r\nbegin\r\nend.\r\n");
    writeFile(top_ + "/Unit1.pas", "unit Unit1;\r\n\r\ninterface\r\n\r\nuses Windows;\r\n\r\nimplementation\r\n\r\nend.");
    TForm1 window;
    window.show();
    QCOMPARE(window.ch_Lazarus->text(), QString("Projet Lazarus"));
    QVERIFY(!window.ch_Lazarus->isChecked());
    window.DirectoryEdit->setDirectory(top_);
    QTest::mouseClick(window.Convertir, Qt::LeftButton);
    QVERIFY(!QFileInfo::exists(top_ + "/Project1.lpi"));

    window.ch_Lazarus->setChecked(true);
    const std::map<QString, QByteArray> before = snapshot(top_);
    QStringList listed;
    ModalAnswerer answerer([&](QWidget* dialog) {
        auto* preview = qobject_cast<PreviewDialog*>(dialog);
        if (preview == nullptr) return false;
        listed = preview->listedPaths();
        preview->reject();
        return true;
    });
    QTest::mouseClick(window.Apercu, Qt::LeftButton);
    QCOMPARE(snapshot(top_), before);
    listed.sort();
    QCOMPARE(listed, (QStringList{top_ + "/Project1.lpi", top_ + "/Project1.lpr", top_ + "/Unit1.pas"}));

    QTest::mouseClick(window.Convertir, Qt::LeftButton);
    const QStringList log = logOf(window);
    QVERIFY2(log.contains("-> Projet " + top_ + "/Project1.dpr"), qPrintable(log.join('\n')));
    QVERIFY(log.contains("  - Fichier Project1.lpi converti..."));
    QCOMPARE(log.last(), QString("-> Tout est fini ."));
    QVERIFY(readAll(top_ + "/Project1.lpr").contains("  Interfaces,\n  Forms,\n  Unit1 in 'Unit1.pas';"));
    QVERIFY(readAll(top_ + "/Unit1.pas").contains("{$IFDEF FPC} LCLIntf, LCLType"));
    QCOMPARE(readAll(top_ + "/Project1.dpr"), before.at("Project1.dpr"));
}

QTEST_MAIN(TreeWindowTest)
#include "F_Porter_tree_test.moc"
