#pragma once

class QCoreApplication;

// The texts of the program and of Qt itself in the system locale's language,
// and a mirrored layout for the languages written right to left.
class Translations
{
public:
    // Installs the translators as children of `application`; a language
    // without a translation keeps the English texts.
    static void install(QCoreApplication *application);
};
