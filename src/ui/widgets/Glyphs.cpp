/*
 * Looks icons up in the compiled-in glyph resources, preferring a scalable drawing and falling
 * back to bitmaps.
 */
#include "ui/widgets/Glyphs.h"

#include <QFile>

static void registerGlyphResources() { Q_INIT_RESOURCE(glyphs); }

namespace Orvo::Ui {

QIcon glyph(const char *name)
{
    // The resources are registered before any path under the glyphs prefix is checked.
    registerGlyphResources();
    const QString drawing = QStringLiteral(":/glyphs/svg/%1.svg").arg(QLatin1String(name));
    if (QFile::exists(drawing))
        return QIcon(drawing);
    QIcon icon;
    // Each bitmap size found is added to the same icon; a name with neither size gives a null
    // icon.
    for (const char *size : {"24", "48"}) {
        const QString file =
            QStringLiteral(":/glyphs/%1/%2.png").arg(QLatin1String(size), QLatin1String(name));
        if (QFile::exists(file))
            icon.addFile(file);
    }
    return icon;
}

QIcon programIcon()
{
    registerGlyphResources();
    return QIcon(QStringLiteral(":/glyphs/orvo-office.svg"));
}

} // namespace Orvo::Ui
