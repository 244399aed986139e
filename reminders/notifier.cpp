/*
 * Gives the abstract notification interface its constructor and its out-of-line destructor.
 */
#include "reminders/notifier.h"

Notifier::Notifier(QObject *parent) : QObject(parent) {}

Notifier::~Notifier() = default;
