// The peer of the start-up benchmark: a bare Qt window with seven tabs and a text editor,
// started and measured the same way as the suite.
#include "ui/shell/FirstPaintProbe.h"

#include <QApplication>
#include <QScreen>
#include <QTabWidget>
#include <QTextEdit>

int main(int argc, char **argv)
{
    QElapsedTimer sinceStart;
    sinceStart.start();
    QApplication app(argc, argv);
    QTabWidget window;
    window.addTab(new QTextEdit, QStringLiteral("Words"));
    for (int i = 1; i < 7; ++i)
        window.addTab(new QWidget, QStringLiteral("Page %1").arg(i));
    if (QScreen *screen = QGuiApplication::primaryScreen())
        window.setGeometry(screen->availableGeometry());
    window.showMaximized();
    Orvo::Ui::FirstPaintProbe::watch(&window, sinceStart, true);
    return QApplication::exec();
}
