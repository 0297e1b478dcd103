// The porter window driven as a user drives it: directory, filter, the two lists,
// Convertir running the translation-file merge, the saved state.

#include <memory>
#include <optional>
#include <string>

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "formstate/user_ini.h"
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

// File 1 holds the source-language texts, file 2 the other language's. The form
// reference differs only in the component's name, which the merge accepts.
const QByteArray kFrench =
    "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
    "#: unit1.rs_hello\nmsgid \"Bonjour\"\nmsgstr \"\"\n\n"
    "#: form1.button1.caption\nmsgid \"Quitter\"\nmsgstr \"\"\n";
const QByteArray kEnglish =
    "msgid \"\"\nmsgstr \"\"\n\n"
    "#: unit1.rs_hello\nmsgid \"Hello\"\nmsgstr \"\"\n\n"
    "#: form1.btnquit.caption\nmsgid \"Quit\"\nmsgstr \"\"\n";
// The two inputs have no header entry: the merge makes one declaring the encoding.
const QByteArray kMerged =
    "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
    "\"Content-Transfer-Encoding: 8bit\\n\"\n\n"
    "#: unit1.rs_hello\nmsgid \"Bonjour\"\nmsgstr \"Hello\"\n\n"
    "#: form1.button1.caption\nmsgid \"Quitter\"\nmsgstr \"Quit\"\n\n";

// Answers the merge's dialogs and notes what the window looked like meanwhile.
class ScriptedDialogs : public porter::converter::MergeDialogs {
public:
    explicit ScriptedDialogs(TForm1& window, std::optional<std::string> answer)
        : window_(window), answer_(std::move(answer)) {}

    void showMessage(const std::string& text) override { messages.push_back(text); }
    std::optional<std::string> askSavePath(const std::string& initialDirectory) override {
        askedIn.push_back(initialDirectory);
        convertirEnabled = window_.Convertir->isEnabled();
        directoryEnabled = window_.DirectoryEdit->isEnabled();
        filterEnabled = window_.FilterComboBox->isEnabled();
        running = window_.running();
        // A second press meanwhile must not start another run.
        window_.Convertir->click();
        logWhileAsked = logOf(window_);
        return answer_;
    }

    std::vector<std::string> messages;
    std::vector<std::string> askedIn;
    QStringList logWhileAsked;
    bool convertirEnabled = true, directoryEnabled = true, filterEnabled = true, running = false;

private:
    TForm1& window_;
    std::optional<std::string> answer_;
};

}  // namespace

class PorterWindowTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void formDescription();
    void directoryChangeRefillsBothListsAndFilterMasksOnlyTheFirst();
    void convertirWithNothingCurrentEndsWithErrorBox_data();
    void convertirWithNothingCurrentEndsWithErrorBox();
    void mergeThroughTheWindow();
    void cancelledSaveWritesNothingAndSaysSo();
    void saveDialogOfTheWindow();
    void stateComesBackAtNextStart();
    void smallestSizeCutsNothingAndANewDirectoryClearsTheLog();

private:
    std::unique_ptr<QTemporaryDir> home_;
    std::shared_ptr<porter::UserIni> iniFiles_;
    QString dir_;
};

void PorterWindowTest::init() {
    // Every test starts with no saved state of its own.
    home_ = std::make_unique<QTemporaryDir>();
    iniFiles_ = std::make_shared<porter::UserIni>(
        porter::IniPaths{(home_->path() + "/bin/porter").toStdString(), (home_->path() + "/home").toStdString(),
                         (home_->path() + "/config").toStdString(), (home_->path() + "/etc").toStdString()});
    QVERIFY(QDir().mkpath(home_->path() + "/config"));
    dir_ = home_->path() + "/project";
    QVERIFY(QDir().mkpath(dir_));
}

void PorterWindowTest::cleanup() { iniFiles_.reset(); }

void PorterWindowTest::formDescription() {
    TForm1 window(iniFiles_);
    // The design size; once shown, the form state keeps the window on the screen.
    QCOMPARE(window.geometry(), QRect(120, 188, 1154, 649));
    window.show();
    QCOMPARE(window.objectName(), QString("Form1"));
    QCOMPARE(window.windowTitle(), QString("Form1"));
    QCOMPARE(window.Convertir->text(), QString("Convertir"));
    QCOMPARE(window.ch_utf8->text(), QString("Traduction utf8"));
    QVERIFY(window.ch_utf8->isChecked());
    // The design's places and sizes, widened where the font needs more room
    // for a text, the controls after it moved along: none covers another.
    QCOMPARE(window.FilterComboBox->geometry().topLeft(), QPoint(8, 6));
    QVERIFY(window.FilterComboBox->width() >= 145);
    const int shift = window.FilterComboBox->width() - 145;
    QCOMPARE(window.Convertir->geometry().topLeft(), QPoint(176 + shift, 6));
    QVERIFY(window.Convertir->width() >= 75);
    QCOMPARE(window.Convertir->height(), 25);
    QCOMPARE(window.ch_utf8->geometry().topLeft(), QPoint(279 + shift + window.Convertir->width() - 75, 10));
    QCOMPARE(window.Panel1->height(), 41);
    QCOMPARE(window.Panel2->height(), 24);
    QCOMPARE(window.DirectoryEdit->width(), 288);
    QCOMPARE(window.DirectoryEdit->button()->width(), 23);
    // Left to right: the first list fills what the second list and the log
    // leave; on a screen too narrow for that, it keeps its smallest width.
    const int rest = window.Splitter->width() - 2 * window.Splitter->handleWidth() - 324 - 406;
    if (rest >= window.FileListBox->minimumWidth()) {
        QCOMPARE(window.FileListBoxLang2->width(), 324);
        QCOMPARE(window.Messages->width(), 406);
    } else {
        QCOMPARE(window.FileListBox->width(), window.FileListBox->minimumWidth());
    }
    QVERIFY(window.FileListBox->x() < window.FileListBoxLang2->x());
    QVERIFY(window.FileListBoxLang2->x() < window.Messages->x());
    QCOMPARE(window.Messages->geometry().right(), window.width() - 1);
    QVERIFY(window.Panel2->geometry().bottom() < window.FileListBox->mapTo(&window, QPoint(0, 0)).y());
    QCOMPARE(window.Panel1->geometry().bottom(), window.height() - 1);

    const QStringList descriptions{"Tous les fichiers (*.*)", "Fichiers DELPHI et LAZARUS", "Fichiers projet",
                                   "Unités DELPHI", "Propriétés DELPHI", "Propriétés LAZARUS"};
    const QStringList masks{"*.*", "*.dpr;*.pas;*.dfm;*.lfm", "*.dpr", "*.pas", "*.dfm", "*.lfm"};
    QCOMPARE(window.FilterComboBox->count(), 6);
    for (int i = 0; i < 6; ++i) {
        QCOMPARE(window.FilterComboBox->itemText(i), descriptions[i]);
        QCOMPARE(window.FilterComboBox->maskAt(i), masks[i]);
    }
    QCOMPARE(window.FilterComboBox->currentIndex(), 0);

    QCOMPARE(window.SaveDialog->defaultSuffix(), QString("po"));
    QCOMPARE(window.SaveDialog->nameFilters(), QStringList{"Fichier langage (*.po)"});
    QVERIFY(!window.SaveDialog->testOption(QFileDialog::DontConfirmOverwrite));

    // Tab order: the bottom panel's controls, then the lists, the log, the directory.
    const QList<QWidget*> expected{window.FilterComboBox,
                                   window.Convertir,
                                   window.ch_utf8,
                                   window.FileListBox,
                                   window.Messages,
                                   window.DirectoryEdit->lineEdit(),
                                   window.DirectoryEdit->button(),
                                   window.FileListBoxLang2};
    QWidget* w = window.FilterComboBox;
    for (int i = 1; i < expected.size(); ++i) {
        w = w->nextInFocusChain();
        while (w->focusPolicy() == Qt::NoFocus || !w->isVisible() || !w->isEnabled()) w = w->nextInFocusChain();
        QCOMPARE(w, expected[i]);
    }
    QCOMPARE(window.focusWidget(), window.FileListBox);
}

void PorterWindowTest::directoryChangeRefillsBothListsAndFilterMasksOnlyTheFirst() {
    for (const char* name : {"Unit1.pas", "fr.po", "Form1.dfm"}) writeFile(dir_ + "/" + name, "x\n");
    TForm1 window(iniFiles_);
    window.show();
    QVERIFY(window.FileListBox->Items().isEmpty());

    // Typed into the field: both lists follow, each keystroke at once.
    QTest::keyClicks(window.DirectoryEdit->lineEdit(), dir_);
    const QStringList all{"Form1.dfm", "fr.po", "Unit1.pas"};
    QCOMPARE(window.FileListBox->Items(), all);
    QCOMPARE(window.FileListBoxLang2->Items(), all);

    // The user picks "Unités DELPHI" with the keyboard.
    window.FilterComboBox->setFocus();
    for (int i = 0; i < 3; ++i) QTest::keyClick(window.FilterComboBox, Qt::Key_Down);
    QCOMPARE(window.FilterComboBox->currentText(), QString("Unités DELPHI"));
    QCOMPARE(window.FileListBox->Items(), QStringList{"Unit1.pas"});
    QCOMPARE(window.FileListBoxLang2->Items(), all);

    // Chosen with the button: the first list keeps the picked mask.
    const QString other = home_->path() + "/other";
    QVERIFY(QDir().mkpath(other));
    writeFile(other + "/Main.pas", "x\n");
    writeFile(other + "/en.po", "x\n");
    window.DirectoryEdit->setChooser([&](QWidget*, const QString&) { return other; });
    window.DirectoryEdit->button()->click();
    QCOMPARE(window.FileListBox->Items(), QStringList{"Main.pas"});
    QCOMPARE(window.FileListBoxLang2->Items(), (QStringList{"en.po", "Main.pas"}));
}

void PorterWindowTest::convertirWithNothingCurrentEndsWithErrorBox_data() {
    QTest::addColumn<int>("firstRow");   // -1: nothing current
    QTest::addColumn<int>("secondRow");
    QTest::addColumn<QString>("logLine");
    QTest::addColumn<QString>("message");  // says which list has no file chosen
    QTest::newRow("first list without current item")
        << -1 << 0 << "  - Fichier  converti..." << "Aucun fichier choisi dans la première liste.";
    QTest::newRow("second list without current item")
        << 1 << -1 << "  - Fichier fr.po converti..." << "Aucun fichier choisi dans la seconde liste.";
    QTest::newRow("no current item anywhere")
        << -1 << -1 << "  - Fichier  converti..." << "Aucun fichier choisi dans les deux listes.";
}

void PorterWindowTest::convertirWithNothingCurrentEndsWithErrorBox() {
    QFETCH(int, firstRow);
    QFETCH(int, secondRow);
    QFETCH(QString, logLine);
    QFETCH(QString, message);
    writeFile(dir_ + "/en.po", kEnglish);
    writeFile(dir_ + "/fr.po", kFrench);
    TForm1 window(iniFiles_);
    ScriptedDialogs dialogs(window, std::nullopt);
    window.setMergeDialogs(&dialogs);
    window.show();
    window.DirectoryEdit->setDirectory(dir_);
    window.Messages->appendPlainText("left from an earlier run");
    if (firstRow >= 0) window.FileListBox->setCurrentRow(firstRow);
    if (secondRow >= 0) window.FileListBoxLang2->setCurrentRow(secondRow);

    ModalAnswerer answerer;
    QTest::mouseClick(window.Convertir, Qt::LeftButton);

    QCOMPARE(answerer.messages(), QStringList{message});
    QCOMPARE(logOf(window), QStringList{logLine});
    QVERIFY(dialogs.askedIn.empty());
    // The window stays usable.
    QVERIFY(window.Convertir->isEnabled());
    QVERIFY(window.DirectoryEdit->isEnabled());
    QVERIFY(window.FilterComboBox->isEnabled());
}

void PorterWindowTest::mergeThroughTheWindow() {
    writeFile(dir_ + "/en.po", kEnglish);
    writeFile(dir_ + "/fr.po", kFrench);
    const QString output = dir_ + "/merged.po";
    TForm1 window(iniFiles_);
    ScriptedDialogs dialogs(window, output.toStdString());
    window.setMergeDialogs(&dialogs);
    window.show();
    window.DirectoryEdit->setDirectory(dir_);
    // The user clicks fr.po in the first list and en.po in the second.
    auto clickRow = [](TFileListBox* list, int row) {
        const QRect rect = list->visualItemRect(list->item(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    };
    clickRow(window.FileListBox, 1);
    clickRow(window.FileListBoxLang2, 0);
    QCOMPARE(window.FileListBox->FileName(), dir_ + "/fr.po");
    QCOMPARE(window.FileListBoxLang2->FileName(), dir_ + "/en.po");

    QTest::mouseClick(window.Convertir, Qt::LeftButton);

    QCOMPARE(dialogs.askedIn, std::vector<std::string>{dir_.toStdString()});
    QVERIFY(dialogs.messages.empty());
    QCOMPARE(readAll(output), kMerged);
    // The log names the file written, and both lists show it.
    QCOMPARE(logOf(window), (QStringList{"  - Fichier fr.po converti...", "-> Fichier enregistré : " + output,
                                         "-> Tout est fini ."}));
    QVERIFY(window.FileListBox->Items().contains("merged.po"));
    QVERIFY(window.FileListBoxLang2->Items().contains("merged.po"));
    // While the dialog was up the run was under way: the controls that start or
    // change a run were inactive, and the second press started nothing.
    QVERIFY(dialogs.running);
    QVERIFY(!dialogs.convertirEnabled);
    QVERIFY(!dialogs.directoryEnabled);
    QVERIFY(!dialogs.filterEnabled);
    QVERIFY(dialogs.logWhileAsked.isEmpty());
    QCOMPARE(dialogs.askedIn.size(), 1u);
    QVERIFY(window.Convertir->isEnabled());
    QVERIFY(!window.running());
}

void PorterWindowTest::cancelledSaveWritesNothingAndSaysSo() {
    writeFile(dir_ + "/en.po", kEnglish);
    writeFile(dir_ + "/fr.po", kFrench);
    TForm1 window(iniFiles_);
    ScriptedDialogs dialogs(window, std::nullopt);
    window.setMergeDialogs(&dialogs);
    window.show();
    window.DirectoryEdit->setDirectory(dir_);
    window.FileListBox->setCurrentRow(1);
    window.FileListBoxLang2->setCurrentRow(0);

    QTest::mouseClick(window.Convertir, Qt::LeftButton);

    QCOMPARE(dialogs.askedIn.size(), 1u);
    QCOMPARE(QDir(dir_).entryList(QDir::Files | QDir::Hidden), (QStringList{"en.po", "fr.po"}));
    QCOMPARE(logOf(window), (QStringList{"  - Fichier fr.po converti...",
                                         "-> Enregistrement annulé : aucun fichier écrit.", "-> Tout est fini ."}));
}

void PorterWindowTest::saveDialogOfTheWindow() {
    writeFile(dir_ + "/en.po", kEnglish);
    writeFile(dir_ + "/fr.po", kFrench);
    TForm1 window(iniFiles_);
    window.show();
    window.DirectoryEdit->setDirectory(dir_);
    window.FileListBox->setCurrentRow(1);
    window.FileListBoxLang2->setCurrentRow(0);

    // The window's own dialog opens in file 1's directory, with nothing preset;
    // the name typed without extension gets ".po".
    QString openedIn, preset;
    ModalAnswerer answerer([&](QWidget* dialog) {
        auto* fileDialog = qobject_cast<QFileDialog*>(dialog);
        if (fileDialog == nullptr) return false;
        openedIn = fileDialog->directory().absolutePath();
        preset = fileDialog->findChild<QLineEdit*>("fileNameEdit")->text();
        // The name typed into the dialog's own field, then its own accept(); the
        // answerer asks again while the dialog is still open (its file model may
        // still be loading on a busy machine).
        fileDialog->findChild<QLineEdit*>("fileNameEdit")->setText("merged");
        static_cast<QDialog*>(fileDialog)->accept();
        return true;
    });
    QTest::mouseClick(window.Convertir, Qt::LeftButton);

    QCOMPARE(answerer.otherDialogs(), 1);
    QCOMPARE(openedIn, dir_);
    QCOMPARE(preset, QString());
    QCOMPARE(readAll(dir_ + "/merged.po"), kMerged);
    QCOMPARE(logOf(window).last(), QString("-> Tout est fini ."));
}

void PorterWindowTest::stateComesBackAtNextStart() {
    for (const char* name : {"Unit1.pas", "fr.po"}) writeFile(dir_ + "/" + name, "x\n");
    {
        TForm1 window(iniFiles_);
        window.show();
        window.DirectoryEdit->setDirectory(dir_);
        window.FilterComboBox->setCurrentIndex(3);
        window.ch_utf8->setChecked(false);
        window.close();
    }
    iniFiles_->FreeUserIni();
    TForm1 window(iniFiles_);
    QVERIFY(window.ch_utf8->isChecked());
    window.show();
    QCOMPARE(window.DirectoryEdit->Directory(), dir_);
    QCOMPARE(window.FilterComboBox->currentIndex(), 3);
    QVERIFY(!window.ch_utf8->isChecked());
    // The restored directory and entry reach the lists.
    QCOMPARE(window.FileListBox->Items(), QStringList{"Unit1.pas"});
    QCOMPARE(window.FileListBoxLang2->Items(), (QStringList{"fr.po", "Unit1.pas"}));
}

void PorterWindowTest::smallestSizeCutsNothingAndANewDirectoryClearsTheLog() {
    const QString longName = "doublecmd.bak.unite.fr_FR.po";  // 28 characters
    writeFile(dir_ + "/" + longName, kFrench);
    TForm1 window;
    window.resize(300, 200);
    window.show();
    window.DirectoryEdit->setDirectory(dir_);
    QTRY_COMPARE(window.size(), window.minimumSize().expandedTo(QSize(300, 200)));
    QCOMPARE(porter::window_test::cutControls(window, longName), QStringList{});

    window.Messages->appendPlainText("-> Fichier enregistré : " + dir_ + "/fr-en.po");
    window.DirectoryEdit->setDirectory(home_->path());
    QCOMPARE(logOf(window), QStringList{});
}

QTEST_MAIN(PorterWindowTest)
#include "F_Porter_test.moc"
