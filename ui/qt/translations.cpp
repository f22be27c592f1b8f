#include "translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace korvella {

Language ChooseLanguage(const QStringList& uiLanguages) {
    if (uiLanguages.isEmpty()) return Language::kRussian;
    // "en", "en-GB", "en_US": the language part alone decides; "C" reads as no language.
    const QLocale first(uiLanguages.front());
    return first.language() == QLocale::English && uiLanguages.front() != QLatin1String("C")
               ? Language::kEnglish
               : Language::kRussian;
}

QStringList InstallTranslations(QCoreApplication& app, Language language) {
    QStringList missing;
    const auto load = [&app, &missing](const QString& name, const QString& folder) {
        auto* translator = new QTranslator(&app);
        if (translator->load(name, folder)) {
            QCoreApplication::installTranslator(translator);
        } else {
            missing.append(folder + u'/' + name);
            delete translator;
        }
    };
    if (language == Language::kEnglish) {
        load(QStringLiteral("korvella_en"), QStringLiteral(":/i18n"));
    } else {
        // Qt's texts are English as compiled; in Russian they come from Qt's own translations.
        load(QStringLiteral("qtbase_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    }
    return missing;
}

QString Translated(const char* context, std::string_view russian) {
    if (russian.empty()) return {};
    // The tables hold literals, so the text ends with a NUL as translate() wants.
    return QCoreApplication::translate(context, russian.data());
}

QString LimitPhrase(DomainLimit limit) {
    return Translated("DomainLimit", TextOf(limit).phrase);
}

}  // namespace korvella
