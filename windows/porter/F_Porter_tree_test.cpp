// The tree converter's window: Convertir walks the tree under the directory
// field and converts every unit and form file in place.

#include <memory>

#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "common/errors.h"
#include "windows/porter/F_Porter.h"
#include "formstate/user_ini.h"
#include "windows/widgets/directory_edit.h"
#include "windows/widgets/file_list_box.h"
#include "windows/widgets/filter_combo_box.h"
#include "windows/widgets/modal_answerer.h"
#include "windows/widgets/window_test_support.h"

namespace {

using porter::window_test::logOf;
using porter::window_test::readAll;
using porter::window_test::writeFile;

// A window whose Pascal rewriter notes the state of the window while a file is
// being converted, and can be made to fail.
class ObservedWindow : public TForm1 {
public:
    void ConvertitLignePas(porter::TStringList& lines, const std::string& path) override {
        ++pascalFiles;
        convertirEnabled = Convertir->isEnabled();
        directoryEnabled = DirectoryEdit->isEnabled();
        filterEnabled = FilterComboBox->isEnabled();
        // The yield hook lets pending events through during the run, throttled.
        bool fired = false;
        QTimer::singleShot(0, this, [&] { fired = true; });
        QElapsedTimer waited;
        waited.start();
        while (!fired && waited.elapsed() < 1000) processMessages();
        eventsProcessed = fired;
        Convertir->click();
        // Closing waits for the end of the run, which still uses the window.
        closedDuringRun = close();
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
    bool convertirEnabled = true, directoryEnabled = true, filterEnabled = true, eventsProcessed = false,
         closedDuringRun = true;
    const char* failWith = nullptr;
};

}  // namespace

class TreeWindowTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void formHasOneListAndNoMerge();
    void convertsTheTree_data();
    void convertsTheTree();
    void failureShowsItsMessageAndKeepsTheLog();
    void formsLeftAsTheyWereAreSummedUpAtTheEnd();
    void controlsInactiveDuringRun();

private:
    std::unique_ptr<QTemporaryDir> home_;
    QString top_;
};

void TreeWindowTest::init() {
    home_ = std::make_unique<QTemporaryDir>();
    porter::FreeUserIni();
    porter::SetIniEnvironment({(home_->path() + "/bin/porter-tree").toStdString(),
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

void TreeWindowTest::cleanup() { porter::FreeUserIni(); }

void TreeWindowTest::formHasOneListAndNoMerge() {
    TForm1 window;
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
    TForm1 window;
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
    ObservedWindow window;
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
    ObservedWindow window;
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
    ObservedWindow window;
    window.show();
    window.DirectoryEdit->setDirectory(top_);
    QTest::mouseClick(window.Convertir, Qt::LeftButton);

    QVERIFY(window.eventsProcessed);
    QVERIFY(!window.closedDuringRun);
    QVERIFY(window.isVisible());
    QCOMPARE(window.pascalFiles, 1);  // the press during the run started nothing
    QVERIFY(!window.convertirEnabled);
    QVERIFY(!window.directoryEnabled);
    QVERIFY(!window.filterEnabled);
    QVERIFY(window.Convertir->isEnabled());
    QVERIFY(window.DirectoryEdit->isEnabled());
    QVERIFY(window.FilterComboBox->isEnabled());
}

QTEST_MAIN(TreeWindowTest)
#include "F_Porter_tree_test.moc"
