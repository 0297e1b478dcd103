// The windows' Qt dialogs in French whatever the environment says: the
// program starts here in an English locale, as a user's desktop may be.

#include <cstdlib>

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

#include "windows/widgets/window_main.h"

class FrenchLocaleTest : public QObject {
    Q_OBJECT

private slots:
    void datesTypesAndDialogsAreFrench();
};

void FrenchLocaleTest::datesTypesAndDialogsAreFrench() {
    QVERIFY(installFrenchQtTranslations(*qApp));
    // The file dialogs write dates in the system locale's short format.
    QCOMPARE(QLocale::system().toString(QDate(2027, 1, 2), QLocale::ShortFormat), QString("02/01/2027"));
    QCOMPARE(QLocale().language(), QLocale::French);
    QVERIFY(QCoreApplication::testAttribute(Qt::AA_DontUseNativeDialogs));

    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir("sous"));
    QFile unit(dir.filePath("Unit1.pas"));
    QVERIFY(unit.open(QIODevice::WriteOnly));
    unit.close();
    QFileSystemModel model;
    const QModelIndex root = model.setRootPath(dir.path());
    QTRY_COMPARE(model.rowCount(root), 2);
    QCOMPARE(model.type(model.index(dir.filePath("sous"))), QString("Dossier"));
    QCOMPARE(model.type(model.index(dir.filePath("Unit1.pas"))), QString("code source Pascal"));
    const QModelIndex date = model.index(dir.filePath("Unit1.pas")).siblingAtColumn(3);
    const QString shown = model.data(date).toString();
    QCOMPARE(shown, QLocale::system().toString(model.lastModified(model.index(dir.filePath("Unit1.pas"))),
                                               QLocale::ShortFormat));
    QVERIFY2(shown.count('/') == 2, qPrintable(shown));  // "02/01/2027 13:25", not "2 Jan 2027 13:25:00"
}

int main(int argc, char** argv) {
    // A user whose desktop speaks English, LC_ALL included.
    ::setenv("LC_ALL", "en_US.UTF-8", 1);
    ::setenv("LANG", "en_US.UTF-8", 1);
    ::setenv("LC_TIME", "en_GB.UTF-8", 1);
    useFrenchLocale();
    QApplication app(argc, argv);
    FrenchLocaleTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "french_locale_test.moc"
