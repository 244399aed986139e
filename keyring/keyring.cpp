/*
 * Gives the abstract store its constructor and destructor; subclasses do the storing.
 */
#include "keyring/keyring.h"

Keyring::Keyring(QObject *parent) : QObject(parent) {}

Keyring::~Keyring() = default;
