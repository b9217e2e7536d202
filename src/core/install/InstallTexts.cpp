/*
 * Serves the setup's texts from a tab-separated table built into the program's resources, read
 * once on first use into a map from text number to one string per language column. An instance
 * only holds the chosen language; every lookup goes through the static text(), which falls back to
 * the first column where a language's cell is empty or absent.
 */
#include "core/install/InstallTexts.h"

#include <QFile>
#include <QList>
#include <QStringList>

static void registerInstallResources() { Q_INIT_RESOURCE(install); }

namespace Orvo::Install {

namespace {
using Table = QHash<int, QStringList>;

const Table &tables()
{
    // The lambda runs only on the first call, and the function-local static then holds the map for
    // the rest of the program.
    static const Table table = [] {
        registerInstallResources();
        Table read;
        QFile file(QStringLiteral(":/install/texts.tsv"));
        if (!file.open(QIODevice::ReadOnly))
            qFatal("The setup's text table is missing from the program");
        while (!file.atEnd()) {
            const QString line = QString::fromUtf8(file.readLine()).chopped(1);
            if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
                continue;
            QStringList fields = line.split(QLatin1Char('\t'));
            bool numeric = false;
            // A line whose first field is not a number is dropped; the fields after it are the
            // language columns in order, column 0 first.
            const int number = fields.takeFirst().toInt(&numeric);
            if (numeric)
                read.insert(number, fields);
        }
        return read;
    }();
    return table;
}

const QStringList Codes = {QStringLiteral("en"), QStringLiteral("fr"), QStringLiteral("de"),
                           QStringLiteral("it"), QStringLiteral("es")};
} // namespace

// m_language starts at 0, so an out-of-range language at construction leaves English in force.
InstallTexts::InstallTexts(int language) : m_language(0) { setLanguage(language); }

bool InstallTexts::setLanguage(int language)
{
    if (language < 0 || language >= LanguageCount)
        return false;
    m_language = language;
    return true;
}

QString InstallTexts::text(int number) const { return text(m_language, number); }

QString InstallTexts::text(int language, int number)
{
    // An unknown number yields an empty row, so row.value(0) returns an empty string.
    const QStringList row = tables().value(number);
    if (language >= 0 && language < row.size() && !row.at(language).isEmpty())
        return row.at(language);
    return row.value(0);
}

QString InstallTexts::code(int language) { return Codes.value(language); }

// Matching goes through toLower, so "FR" gives 1; anything not listed gives -1.
int InstallTexts::fromCode(const QString &code) { return int(Codes.indexOf(code.toLower())); }

int InstallTexts::nameNumber(int language)
{
    static const int numbers[LanguageCount] = {63, 64, 65, 66, 70};
    // An index out of range falls back to the first entry, the English name.
    return language >= 0 && language < LanguageCount ? numbers[language] : 63;
}

} // namespace Orvo::Install
