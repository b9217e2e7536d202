#include "core/install/Shortcuts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

static void registerShortcutResources() { Q_INIT_RESOURCE(install); }

namespace Orvo::Install {

namespace {
bool writeFile(const QString &path, const QByteArray &content, QFile::Permissions permissions,
               QStringList &made, QString &error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) < 0 || !file.commit()
        || !QFile::setPermissions(path, permissions)) {
        error = QStringLiteral("Cannot write %1: %2").arg(path, file.errorString());
        return false;
    }
    if (!made.contains(path))
        made.append(path);
    return true;
}

bool makeFolder(const QString &path, QStringList &folders, QString &error)
{
    // Each missing level is recorded, so the uninstaller takes away exactly those.
    QStringList missing;
    for (QString level = QDir::cleanPath(path); !QFileInfo::exists(level); level = QFileInfo(level).path())
        missing.prepend(level);
    for (const QString &level : std::as_const(missing)) {
        if (!Shortcuts::makeOneFolder(level, error))
            return false;
        folders.append(level);
    }
    return true;
}

QString xmlEscaped(const QString &text) { return text.toHtmlEscaped(); }

// A folder name becomes a file name: no '/' and no leading dot.
QString fileSafe(const QString &name)
{
    QString safe = name.trimmed();
    safe.replace(QLatin1Char('/'), QLatin1Char('-'));
    while (safe.startsWith(QLatin1Char('.')))
        safe.remove(0, 1);
    return safe;
}
} // namespace

bool Shortcuts::makeOneFolder(const QString &path, QString &error)
{
    if (::mkdir(QFile::encodeName(path).constData(), 0777) == 0)
        return true;
    // A file in the way, a read-only disk, no right to write there: the system says which.
    error = QStringLiteral("Cannot create the folder %1: %2")
                .arg(path, QString::fromLocal8Bit(std::strerror(errno)));
    return false;
}

Shortcuts::Shortcuts(InstallLocations where, QString programFolder)
    : m_where(std::move(where)), m_programFolder(QDir::cleanPath(std::move(programFolder)))
{
}

QString Shortcuts::execValue(const QString &program)
{
    // Inside the quotes '"', '`', '$' and '\' take a backslash; the entry's own string
    // escaping then doubles every backslash. A '%' would start a field code: "%%" is one '%'.
    QString quoted;
    for (const QChar c : program) {
        if (c == QLatin1Char('%')) {
            quoted += QLatin1String("%%");
            continue;
        }
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    quoted.replace(QLatin1String("\\"), QLatin1String("\\\\"));
    // GLib looks for the program before it expands "%%", so a program whose path holds a '%'
    // is started through env, whose own path has none.
    const QString prefix = program.contains(QLatin1Char('%')) ? QStringLiteral("env ") : QString();
    return prefix + QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString Shortcuts::entryText() const
{
    registerShortcutResources();
    QFile source(QStringLiteral(":/install/orvo-office.desktop"));
    if (!source.open(QIODevice::ReadOnly))
        qFatal("The suite's desktop entry is missing from the setup");
    QStringList lines;
    for (const QString &line : QString::fromUtf8(source.readAll()).split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("Exec=")))
            lines << QStringLiteral("Exec=") + execValue(m_programFolder + QStringLiteral("/OrvoOffice"));
        else if (line.startsWith(QLatin1String("Icon=")))
            lines << QStringLiteral("Icon=") + m_programFolder + QStringLiteral("/orvo-office.svg");
        else
            lines << line;
    }
    return lines.join(QLatin1Char('\n'));
}

bool Shortcuts::create(const QString &menuFolder, QStringList &made, QStringList &folders,
                       QString &error) const
{
    const QByteArray entry = entryText().toUtf8();
    const auto readable = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
    // Desktops start only entries on the desktop that are marked executable.
    const auto runnable = readable | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
    if (!makeFolder(m_where.applications, folders, error)
        || !writeFile(m_where.applications + QLatin1Char('/') + QLatin1String(EntryName), entry, readable,
                      made, error))
        return false;
    if (!makeFolder(m_where.desktop, folders, error)
        || !writeFile(m_where.desktop + QLatin1Char('/') + QLatin1String(EntryName), entry, runnable, made,
                      error))
        return false;
    const QString folder = fileSafe(menuFolder);
    if (folder.isEmpty())
        return true;
    // An entry in a subfolder of the applications folder has the id "<folder>-<name>"; the
    // merged menu file makes that folder a submenu holding it.
    const QString inFolder = m_where.applications + QLatin1Char('/') + folder;
    if (!makeFolder(inFolder, folders, error)
        || !writeFile(inFolder + QLatin1Char('/') + QLatin1String(EntryName), entry, readable, made, error))
        return false;
    const QString menu =
        QStringLiteral("<!DOCTYPE Menu PUBLIC \"-//freedesktop//DTD Menu 1.0//EN\"\n"
                       " \"http://www.freedesktop.org/standards/menu-spec/1.0/menu.dtd\">\n"
                       "<Menu>\n  <Name>Applications</Name>\n  <Menu>\n    <Name>%1</Name>\n"
                       "    <Include><Filename>%2-%3</Filename></Include>\n  </Menu>\n</Menu>\n")
            .arg(xmlEscaped(folder), xmlEscaped(folder), QLatin1String(EntryName));
    return makeFolder(m_where.menus, folders, error)
        && writeFile(m_where.menus + QStringLiteral("/orvo-office-") + folder + QStringLiteral(".menu"),
                     menu.toUtf8(), readable, made, error);
}

QStringList Shortcuts::existingFolders(const InstallLocations &where)
{
    QStringList names = QDir(where.applications).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    names.sort(Qt::CaseInsensitive);
    return names;
}

} // namespace Orvo::Install
