// The migration window: the directory defaulted and restored, the filter applied
// after the state is back, the run over every file shown.

#include <memory>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "formstate/user_ini.h"
#include "windows/migrer/F_Migrer.h"
#include "windows/widgets/directory_edit.h"
#include "windows/widgets/file_list_box.h"
#include "windows/widgets/filter_combo_box.h"
#include "windows/widgets/modal_answerer.h"
#include "windows/widgets/window_test_support.h"

namespace {

using porter::window_test::logOf;
using porter::window_test::readAll;
using porter::window_test::writeFile;

const QByteArray kUnit = "unit U;\r\ninterface\r\nuses ADODB;\r\nvar Query1: TADOQuery;\r\nimplementation\r\nend.\r\n";

int entryIndex(const TFilterComboBox* combo, const QString& mask) {
    for (int i = 0; i < combo->count(); ++i)
        if (combo->maskAt(i) == mask) return i;
    return -1;
}

// Notes the window's state while a file is being migrated.
class ObservedWindow : public TForm1 {
public:
    void ConvertitLignePas(porter::TStringList& lines, const std::string& text) override {
        ++pascalFiles;
        progressMaximum = Progress->maximum();
        annulerEnabled = Annuler->isEnabled();
        if (pascalFiles == cancelAt) Annuler->click();
        convertirEnabled = Convertir->isEnabled();
        directoryEnabled = DirectoryEdit->isEnabled();
        filterEnabled = FilterComboBox->isEnabled();
        Convertir->click();
        TForm1::ConvertitLignePas(lines, text);
    }
    int pascalFiles = 0;
    int cancelAt = 0;  // presses Annuler while this file (1-based) is migrated
    int progressMaximum = 0;
    bool annulerEnabled = false;
    bool convertirEnabled = true, directoryEnabled = true, filterEnabled = true;
};

}  // namespace

class MigrerWindowTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void filterOffersEachKindAndTheirUnion();
    void opensOnTheCurrentDirectory();
    void migratesEveryFileShown_data();
    void migratesEveryFileShown();
    void failureEndsTheRunAndShowsTheError();
    void controlsInactiveDuringRun();
    void progressAndAnnuler();
    void missingDirectoryIsAnError();
    void stateComesBackAtNextStart();

private:
    std::unique_ptr<QTemporaryDir> home_;
    QString dir_;
    QString startDir_;
};

void MigrerWindowTest::init() {
    home_ = std::make_unique<QTemporaryDir>();
    porter::FreeUserIni();
    porter::SetIniEnvironment({(home_->path() + "/bin/migrer").toStdString(), (home_->path() + "/home").toStdString(),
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

void MigrerWindowTest::cleanup() {
    porter::FreeUserIni();
    QDir::setCurrent(startDir_);
}

void MigrerWindowTest::filterOffersEachKindAndTheirUnion() {
    TForm1 window;
    for (const char* mask : {"*.pas", "*.dpr", "*.dfm", "*.lfm", "*.dpr;*.pas;*.dfm;*.lfm"})
        QVERIFY2(entryIndex(window.FilterComboBox, mask) >= 0, mask);
    QCOMPARE(window.FilterComboBox->ItemIndex(), 0);
    QCOMPARE(window.FilterComboBox->Mask(), QString("*.dpr;*.pas;*.dfm;*.lfm"));
    QCOMPARE(window.Convertir->text(), QString("Convertir"));
    QCOMPARE(window.ch_utf8->text(), QString("Traduction utf8"));
    QVERIFY(!window.ch_utf8->isChecked());
}

void MigrerWindowTest::opensOnTheCurrentDirectory() {
    writeFile(dir_ + "/notes.txt", "x\n");
    TForm1 window;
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
    QTest::newRow("nothing shown") << "*.lfm" << -1 << QStringList{};
}

void MigrerWindowTest::migratesEveryFileShown() {
    QFETCH(QString, mask);
    QFETCH(int, selectedRow);
    QFETCH(QStringList, migrated);
    const QByteArray form = readAll(dir_ + "/Form1.dfm");
    TForm1 window;
    window.show();
    window.FilterComboBox->setCurrentIndex(entryIndex(window.FilterComboBox, mask));
    QCOMPARE(window.FileListBox->Items(), migrated);
    if (selectedRow >= 0) window.FileListBox->item(selectedRow)->setSelected(true);

    QTest::mouseClick(window.Convertir, Qt::LeftButton);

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

void MigrerWindowTest::failureEndsTheRunAndShowsTheError() {
    TForm1 window;
    window.show();
    window.FilterComboBox->setCurrentIndex(entryIndex(window.FilterComboBox, "*.pas"));
    // b.pas goes away after the list was filled.
    QVERIFY(QFile::remove(dir_ + "/b.pas"));

    ModalAnswerer answerer;
    QTest::mouseClick(window.Convertir, Qt::LeftButton);

    QCOMPARE(answerer.messages().size(), 1);
    QVERIFY2(answerer.messages().first().contains("b.pas"), qPrintable(answerer.messages().first()));
    QCOMPARE(logOf(window), (QStringList{"-> Parcourt de " + dir_, "  - Fichier a.pas converti..."}));
    QVERIFY(readAll(dir_ + "/a.pas").contains("TZQuery"));
    QCOMPARE(readAll(dir_ + "/c.pas"), kUnit);
    QVERIFY(window.Convertir->isEnabled());
}

void MigrerWindowTest::controlsInactiveDuringRun() {
    ObservedWindow window;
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
        ObservedWindow window;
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
    for (const char* name : {"a.pas", "b.pas", "c.pas"}) writeFile(dir_ + "/" + name, kUnit);
    ObservedWindow window;
    window.cancelAt = 2;
    window.show();
    window.FilterComboBox->setCurrentIndex(entryIndex(window.FilterComboBox, "*.pas"));
    ModalAnswerer answerer;
    QTest::mouseClick(window.Convertir, Qt::LeftButton);

    // The file being migrated when Annuler was pressed is finished; none after.
    QCOMPARE(window.pascalFiles, 2);
    QVERIFY(answerer.messages().isEmpty());
    QCOMPARE(logOf(window), (QStringList{"-> Parcourt de " + dir_, "  - Fichier a.pas converti...",
                                         "  - Fichier b.pas converti...",
                                         "-> Arrêté par l'utilisateur après 2 fichiers."}));
    QVERIFY(readAll(dir_ + "/b.pas").contains("TZQuery"));
    QCOMPARE(readAll(dir_ + "/c.pas"), kUnit);
    QVERIFY(window.StatusLine->text().startsWith("Arrêté : "));
}

void MigrerWindowTest::missingDirectoryIsAnError() {
    const QString missing = home_->path() + "/disparu";
    TForm1 window;
    window.show();
    window.DirectoryEdit->setDirectory(missing);
    ModalAnswerer answerer;
    QTest::mouseClick(window.Convertir, Qt::LeftButton);
    QCOMPARE(answerer.messages(), QStringList{"Répertoire introuvable : " + missing});
    QVERIFY(logOf(window).isEmpty());
}

void MigrerWindowTest::stateComesBackAtNextStart() {
    const QString other = home_->path() + "/other";
    QVERIFY(QDir().mkpath(other));
    writeFile(other + "/Main.pas", kUnit);
    writeFile(other + "/Main.dfm", "object Main: TForm\r\nend\r\n");
    int dfmEntry = -1;
    {
        TForm1 window;
        dfmEntry = entryIndex(window.FilterComboBox, "*.dfm");
        window.show();
        window.DirectoryEdit->setDirectory(other);
        window.FilterComboBox->setCurrentIndex(dfmEntry);
        window.ch_utf8->setChecked(true);
    }
    porter::FreeUserIni();
    TForm1 window;
    window.show();
    // The saved directory replaces the current one, and the saved entry's mask is
    // what the list shows.
    QCOMPARE(window.DirectoryEdit->Directory(), other);
    QCOMPARE(window.FilterComboBox->ItemIndex(), dfmEntry);
    QVERIFY(window.ch_utf8->isChecked());
    QVERIFY(window.utf8Checked());
    QCOMPARE(window.FileListBox->Items(), QStringList{"Main.dfm"});
}

QTEST_MAIN(MigrerWindowTest)
#include "F_Migrer_test.moc"
