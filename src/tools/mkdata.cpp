// Builds the shipped empty data into a folder, or registers the alias "OrvoData".
//   orvo-mkdata DATA_FOLDER            a fresh, empty database in DATA_FOLDER
//   orvo-mkdata --alias DATA_FOLDER    point "OrvoData" at DATA_FOLDER in the alias registry
//   orvo-mkdata --alias-if-missing DATA_FOLDER   the same, unless the alias exists already
#include "core/store/AliasRegistry.h"
#include "core/store/Database.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QString error;
    const bool keepExisting = args.value(0) == QLatin1String("--alias-if-missing");
    if (args.size() == 2 && (args[0] == QLatin1String("--alias") || keepExisting)) {
        Orvo::Store::AliasRegistry registry;
        const QString alias = QString::fromLatin1(Orvo::Store::Database::AliasName);
        if (keepExisting && registry.folderOf(alias)) {
            std::printf("Alias OrvoData kept: %s\n", qPrintable(*registry.folderOf(alias)));
            return 0;
        }
        if (!registry.setFolder(QString::fromLatin1(Orvo::Store::Database::AliasName), args[1], error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
        std::printf("Alias OrvoData -> %s (in %s)\n", qPrintable(args[1]), qPrintable(registry.filePath()));
        return 0;
    }
    if (args.size() != 1) {
        std::fprintf(
            stderr,
            "usage: orvo-mkdata DATA_FOLDER | --alias DATA_FOLDER | --alias-if-missing DATA_FOLDER\n");
        return 2;
    }
    if (!Orvo::Store::Database::createEmpty(args[0], error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
