// Builds the shipped empty data into a folder, or registers the alias "OrvoData".
//   orvo-mkdata DATA_FOLDER            a fresh, empty database in DATA_FOLDER
//   orvo-mkdata --alias DATA_FOLDER    point "OrvoData" at DATA_FOLDER in the alias registry
#include "core/store/AliasRegistry.h"
#include "core/store/Database.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QString error;
    if (args.size() == 2 && args[0] == QLatin1String("--alias")) {
        Orvo::Store::AliasRegistry registry;
        if (!registry.setFolder(QString::fromLatin1(Orvo::Store::Database::AliasName), args[1], error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
        std::printf("Alias OrvoData -> %s (in %s)\n", qPrintable(args[1]), qPrintable(registry.filePath()));
        return 0;
    }
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: orvo-mkdata DATA_FOLDER | --alias DATA_FOLDER\n");
        return 2;
    }
    if (!Orvo::Store::Database::createEmpty(args[0], error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
