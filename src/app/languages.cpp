/*
 * Picks the window's locale from a stored language code, loads the matching translations into the
 * application, and rewrites figures the core writes with a point so that they use the default
 * locale's decimal separator. installTranslation sets the default locale that localFigure later
 * reads through QLocale(), so figures follow the chosen language only once it has run.
 */
#include "languages.hpp"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <algorithm>

namespace pelnor {

const QList<Language>& shippedLanguages() {
    static const QList<Language> languages{
        {"en", "English"},
        {"de", "Deutsch"},
        {"fr", "Français"},
        {"es", "Español"},
        {"pt_BR", "Português (Brasil)"},
        {"zh_CN", "简体中文"},
        {"ja", "日本語"},
        {"ru", "Русский"},
    };
    return languages;
}

QLocale windowLocale(const QString& chosen) {
    const auto& shipped = shippedLanguages();
    // Only a code listed in shippedLanguages is used as is; any other code falls back to the
    // desktop's locale.
    const bool known = std::any_of(shipped.begin(), shipped.end(), [&](const Language& l) { return l.code == chosen; });
    return known ? QLocale(chosen) : QLocale::system();
}

void installTranslation(QCoreApplication& app, const QLocale& locale) {
    QLocale::setDefault(locale);
    // The application's own texts, then Qt's (the folder chooser's buttons)
    // where Debian's Qt translations are installed.
    auto* own = new QTranslator(&app);
    if (own->load(locale, "pelnor", "_", ":/i18n")) app.installTranslator(own);
    auto* qt = new QTranslator(&app);
    if (qt->load(locale, "qtbase", "_", QLibraryInfo::path(QLibraryInfo::TranslationsPath))) app.installTranslator(qt);
}

QString localFigure(const QString& figure) {
    const QChar point = QLocale().decimalPoint().front();
    if (point == QChar(u'.')) return figure;
    QString local = figure;
    // Only the figure's own point: the first, between two digits.
    const qsizetype at = local.indexOf('.');
    // Example: with a comma locale, "12.5 KB/s" becomes "12,5 KB/s", while a leading point or one
    // next to a non-digit stays unchanged.
    if (at > 0 && at + 1 < local.size() && local[at - 1].isDigit() && local[at + 1].isDigit()) local[at] = point;
    return local;
}

}  // namespace pelnor
