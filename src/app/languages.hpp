#pragma once
// The window's languages. Every text a person reads in the window, the tray
// and the notifications is English in the sources (qsTr/tr) and translated
// from :/i18n/pelnor_<language>.qm; what a program reads (HTTP answers,
// JSON, log lines) stays as the core writes it.

#include <QList>
#include <QLocale>
#include <QString>

class QCoreApplication;

namespace pelnor {

struct Language {
    QString code;        // as stored in the settings: "de", "pt_BR", …
    QString nativeName;  // as its speakers write it: "Deutsch", "日本語", …
};

// The languages the window ships, English (the sources' own) first.
const QList<Language>& shippedLanguages();

// The locale the window speaks: `chosen` (a code of shippedLanguages), or
// the desktop's when it is empty or unknown.
QLocale windowLocale(const QString& chosen);

// Installs the translation for `locale` into `app` (nothing for English or a
// language not shipped) and makes `locale` the default for numbers and
// dates. Before the QML engine loads; once per process.
void installTranslation(QCoreApplication& app, const QLocale& locale);

// A figure as the core writes it ("1.5 MB", "12.0 KB/s", "42.5%") with the decimal
// separator of the default locale; the units stay.
QString localFigure(const QString& figure);

}  // namespace pelnor
