// The program's language: English when the user's first UI language is English, Russian (the
// language the program is written in) otherwise, the C and POSIX locales included. The program's
// English comes from the Qt Linguist file compiled into it; Qt's own texts (standard context
// menus, file dialogs, their buttons, error reasons) follow in the same language from Qt's
// translations.
#pragma once

#include <QString>
#include <QStringList>
#include <string_view>

#include "flight_model.h"

class QCoreApplication;

namespace korvella {

enum class Language { kRussian, kEnglish };

// From QLocale::uiLanguages() order: the first entry decides.
Language ChooseLanguage(const QStringList& uiLanguages);

// Loads the translators for `language` into `app` (which owns them). Returns the names of the
// translation files that should be there but could not be loaded, for a warning.
QStringList InstallTranslations(QCoreApplication& app, Language language);

// A text of the program's own, written in Russian in a table, in the user's language.
QString Translated(const char* context, std::string_view russian);

// What stopped a flight at a limit of the model, as a phrase for a sentence, in the user's
// language: the one wording the window's notice and the plot's summary both use.
QString LimitPhrase(DomainLimit limit);

}  // namespace korvella
