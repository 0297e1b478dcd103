#pragma once
// Helpers the window tests share: files written and read back whole, and the
// window's log as the list of its lines.

#include <QByteArray>
#include <QFile>
#include <QPlainTextEdit>
#include <QString>
#include <QStringList>
#include <QTest>

namespace porter::window_test {

// Fails the calling test when the file cannot be written.
inline void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The file's bytes, or nothing when it cannot be read.
inline QByteArray readAll(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

// The lines of a window's Messages memo; an empty log has none.
template <class Window>
QStringList logOf(const Window& window) {
    const QString text = window.Messages->toPlainText();
    return text.isEmpty() ? QStringList{} : text.split('\n');
}

}  // namespace porter::window_test
