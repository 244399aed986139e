// The second yardstick: the bare window showing one line of text, in the face
// Datewick's captions ask for. Anything that draws text at start pays for
// what this one does beyond the bare window: fontconfig reading its
// configuration, Qt's font database, FreeType and HarfBuzz.
#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowFlags(Qt::FramelessWindowHint);
    window.setAttribute(Qt::WA_TranslucentBackground);
    window.resize(350, 250);
    auto *line = new QLabel(QStringLiteral("December 2026"), &window);
    line->setFont(QFont(QStringLiteral("Verdana")));
    line->move(20, 20);
    window.show();
    return application.exec();
}
