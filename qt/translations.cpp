#include "translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace korvella {

namespace {

// The program's translations, compiled in as :/i18n/korvella_<language>.qm.
const QString kFolder = QStringLiteral(":/i18n");
const QString kName = QStringLiteral("korvella");
const QString kSeparator = QStringLiteral("_");

}  // namespace

QLocale ChooseLanguage(const QStringList& uiLanguages) {
    for (const QString& entry : uiLanguages) {
        const QLocale locale(entry);
        // "C" and "POSIX" name no language. Russian has a file too, its counts' plural forms.
        if (locale.language() == QLocale::C || locale.language() == QLocale::AnyLanguage) continue;
        // Qt tries the entry's own forms ("en_GB", then "en") for a file.
        QTranslator probe;
        if (probe.load(locale, kName, kSeparator, kFolder)) return locale;
    }
    return QLocale(QLocale::Russian, QLocale::Russia);
}

QStringList InstallTranslations(QCoreApplication& app, const QLocale& language) {
    QStringList missing;
    const auto load = [&app, &missing, &language](const QString& name, const QString& folder) {
        auto* translator = new QTranslator(&app);
        if (translator->load(language, name, kSeparator, folder)) {
            QCoreApplication::installTranslator(translator);
        } else {
            missing.append(folder + u'/' + name + kSeparator +
                           QLocale::languageToCode(language.language()));
            delete translator;
        }
    };
    // Russian's file holds only the plural forms of its counts; every other text is the source.
    load(kName, kFolder);
    // Qt's texts are English as compiled; in any other language they come from Qt's own
    // translations.
    if (language.language() != QLocale::English) {
        load(QStringLiteral("qtbase"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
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
