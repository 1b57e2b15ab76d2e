/*
 * Reads the tile source from the settings and turns tile keys into request URLs. A template is
 * checked once, when the source is read, by filling it with a sample key; a refused one yields an
 * empty source, which urlFor() answers with no URL.
 */
#include "Views/Map/MapTileSource.h"

#include "Models/AppVersion.h"
#include "Platform/SettingsStore.h"

namespace tessavo {

namespace {

// The template with its placeholders filled in.
QString filled(QString urlTemplate, int z, int x, int y) {
    // Works on its own copy, since replace() edits in place, and fills a placeholder wherever it
    // occurs.
    return urlTemplate.replace(QLatin1String("{z}"), QString::number(z))
        .replace(QLatin1String("{x}"), QString::number(x))
        .replace(QLatin1String("{y}"), QString::number(y));
}

}  // namespace

bool MapTileSource::isUsableTemplate(const QString& urlTemplate) {
    for (const char* placeholder : {"{z}", "{x}", "{y}"})
        if (!urlTemplate.contains(QLatin1String(placeholder))) return false;
    // Checks the URL as a request would see it, with 0 for the three numbers instead of the
    // braces.
    const QUrl url(filled(urlTemplate, 0, 0, 0), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !url.host().isEmpty();
}

MapTileSource MapTileSource::fromSettings(const SettingsStore& settings) {
    MapTileSource source;
    const QVariant stored = settings.value(QLatin1String(templateKey));
    // An absent key selects the default, while a stored blank text trims to an empty template and
    // is refused below.
    source.urlTemplate = stored.isValid() ? stored.toString().trimmed() : QString::fromLatin1(defaultTemplate);
    if (!isUsableTemplate(source.urlTemplate)) return {};
    const QString attribution = settings.stringValue(QLatin1String(attributionKey)).trimmed();
    if (!attribution.isEmpty()) {
        source.attribution = attribution;
    } else if (source.urlTemplate == QLatin1String(defaultTemplate)) {
        source.attribution = QString::fromUtf8(defaultAttribution);
    } else {
        // A layer of the player's choosing without a stated attribution still says where the map comes from.
        source.attribution = QStringLiteral("Map tiles: ") + QUrl(filled(source.urlTemplate, 0, 0, 0)).host();
    }
    // The link follows the template alone, so the default layer keeps it even under an attribution
    // from the settings.
    if (source.urlTemplate == QLatin1String(defaultTemplate))
        source.attributionLink = QString::fromLatin1(defaultAttributionLink);
    return source;
}

std::optional<QUrl> MapTileSource::urlFor(const MapTileKey& key) const {
    // At zoom 2, columns and rows run from 0 to 3, so a key with x = 4 gets no URL.
    if (!isEnabled() || !key.isValid()) return std::nullopt;
    QUrl url(filled(urlTemplate, key.z, key.x, key.y), QUrl::StrictMode);
    if (!url.isValid()) return std::nullopt;
    return url;
}

QByteArray mapTileUserAgent() {
    // The version is copied by pointer and length, so it need not end in a null character.
    return QByteArray("Tessavo/") + QByteArray(AppVersion::raw.data(), qsizetype(AppVersion::raw.size())) +
           QByteArray(" (Linux desktop game)");
}

}  // namespace tessavo
