#pragma once

#include <QCoreApplication>
#include <QString>
#include <QStringList>

// The program's own options, read once, before anything else happens: help and
// version must work without a display and leave no file behind, and the
// settings folder must be known before the settings are opened.
class CommandLine
{
    Q_DECLARE_TR_FUNCTIONS(CommandLine)

public:
    enum class Action
    {
        Run,
        ShowHelp,
        ShowVersion,
        Fail
    };

    // `arguments` as main gets them, the program's name first. Qt's own
    // options (-platform, -style and the like) are accepted and left to Qt.
    explicit CommandLine(const QStringList &arguments);

    Action action() const { return chosen; }
    // --config-folder: the settings live in the user's configuration folder
    // rather than in the working folder.
    bool usesConfigFolder() const { return configFolder; }
    // What to print for the action: the help, the version, or why the
    // command line is refused (with a hint at --help).
    QString output() const { return text; }
    // The exit code for an action other than Run: 0, or 2 for a refused line.
    int exitCode() const { return chosen == Action::Fail ? 2 : 0; }

    static constexpr const char *configFolderOption = "config-folder";

private:
    Action chosen = Action::Run;
    bool configFolder = false;
    QString text;
};
