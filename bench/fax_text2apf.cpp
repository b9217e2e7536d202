// Our text-to-fax conversion as a program of its own, so the benchmark can time it from process
// start as it times efix: fax_text2apf TEXT-FILE FAX-FILE.
#include "core/fax/TextFaxRenderer.h"

#include <QGuiApplication>
#include <QStringList>

#include <cstdio>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 3) {
        std::fprintf(stderr, "usage: fax_text2apf TEXT-FILE FAX-FILE\n");
        return 2;
    }
    QStringList lines;
    QString error;
    if (!Orvo::Fax::TextFaxRenderer::readTextFile(arguments.at(1), lines, &error)
        || !Orvo::Fax::TextFaxRenderer().write(lines, arguments.at(2), &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
