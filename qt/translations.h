// The program's language: the first of the user's UI languages that has a translation compiled
// into the program (translations/korvella_*.ts, one file a language), or Russian, the language
// the program is written in, when none has; the C and POSIX locales ask for none. Russian's own
// file holds only the plural forms of the counts (Qt's "%n"), which the source cannot give. Qt's
// own texts (standard context menus, file dialogs, their buttons, error reasons) follow in the same
// language from Qt's translations. Adding a language adds a file, not code.
#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>
#include <string_view>

#include "flight_model.h"

class QCoreApplication;

namespace korvella {

// From QLocale::uiLanguages() order, most wanted first: the locale of the first entry that has a
// translation, or Russian.
QLocale ChooseLanguage(const QStringList& uiLanguages);

// Loads the translators for `language` into `app` (which owns them). Returns the names of the
// translation files that should be there but could not be loaded, for a warning.
QStringList InstallTranslations(QCoreApplication& app, const QLocale& language);

// A text of the program's own, written in Russian in a table, in the user's language.
QString Translated(const char* context, std::string_view russian);

// What stopped a flight at a limit of the model, as a phrase for a sentence, in the user's
// language: the one wording the window's notice and the plot's summary both use.
QString LimitPhrase(DomainLimit limit);

}  // namespace korvella
