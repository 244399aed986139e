/*
 * Builds the connection form in the constructor and keeps its values in the widgets themselves:
 * the getters read a widget and the setters write one, with no copy beside them. Nothing here
 * stores or sends what was typed. A caller fills the fields, runs the dialog and reads them back
 * while it still exists; they keep their text after Cancel too, so the dialog's result has to be
 * looked at first.
 */
#include "service/connectdialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

ConnectDialog::ConnectDialog(QWidget *parent) : QDialog(parent)
{
    // Widgets and layouts start without a parent; setLayout() at the end makes the dialog own what
    // is in the tree, so a widget left out would have no owner.
    auto *mainLayout = new QVBoxLayout;
    auto *accountGrid = new QGridLayout;

    usernameEdit = new QLineEdit;
    passwordEdit = new QLineEdit;
    passwordEdit->setEchoMode(QLineEdit::Password);

    accountGrid->addWidget(new QLabel(tr("Username:")), 0, 0);
    accountGrid->addWidget(new QLabel(tr("Password:")), 1, 0);
    accountGrid->addWidget(usernameEdit, 0, 1);
    accountGrid->addWidget(passwordEdit, 1, 1);
    mainLayout->addLayout(accountGrid);

    rememberBox = new QCheckBox(tr("Remember me"));
    mainLayout->addWidget(rememberBox);

    auto *proxyBox = new QGroupBox(tr("Proxy settings"));
    auto *proxyLayout = new QVBoxLayout;
    // A button group is no widget and gets no parent from a layout, hence the explicit one. It is
    // exclusive by default: checking one button clears the others.
    proxyTypeGroup = new QButtonGroup(this);

    auto *noProxyButton = new QRadioButton(QStringLiteral("No Proxy"));
    proxyTypeGroup->addButton(noProxyButton, 2);
    // With one button checked from the start, checkedId() gives 2 instead of -1 until another is
    // chosen.
    noProxyButton->setChecked(true);
    proxyLayout->addWidget(noProxyButton);
    auto *socksButton = new QRadioButton(QStringLiteral("Socks5 Proxy"));
    proxyTypeGroup->addButton(socksButton, 1);
    proxyLayout->addWidget(socksButton);
    auto *httpButton = new QRadioButton(QStringLiteral("Http Proxy"));
    proxyTypeGroup->addButton(httpButton, 3);
    proxyLayout->addWidget(httpButton);

    auto *proxyGrid = new QGridLayout;
    proxyAddressEdit = new QLineEdit;
    proxyPortEdit = new QLineEdit;
    // Restrains typing only: setText() is not held to it, and OK still works with the field empty.
    proxyPortEdit->setValidator(new QIntValidator(0, 65535, this));

    proxyGrid->addWidget(new QLabel(tr("Address:")), 0, 0);
    proxyGrid->addWidget(new QLabel(tr("Port:")), 1, 0);
    proxyGrid->addWidget(proxyAddressEdit, 0, 1);
    proxyGrid->addWidget(proxyPortEdit, 1, 1);
    proxyLayout->addLayout(proxyGrid);
    proxyBox->setLayout(proxyLayout);
    mainLayout->addWidget(proxyBox);

    buttonBox =
        new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal);
    connect(buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);

    mainLayout->addStretch(0);
    mainLayout->addWidget(buttonBox);
    setLayout(mainLayout);

    setWindowTitle(tr("Connect to Google"));
    // Changing the flags hides a window already on screen, so this is done before the first show.
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setMinimumWidth(250);
}

QString ConnectDialog::username() const
{
    return usernameEdit->text();
}

void ConnectDialog::setUsername(const QString &username)
{
    usernameEdit->setText(username);
}

QString ConnectDialog::password() const
{
    return passwordEdit->text();
}

void ConnectDialog::setPassword(const QString &password)
{
    passwordEdit->setText(password);
}

bool ConnectDialog::isRemembered() const
{
    return rememberBox->isChecked();
}

void ConnectDialog::setRemembered(bool remembered)
{
    rememberBox->setChecked(remembered);
}

int ConnectDialog::proxyType() const
{
    return proxyTypeGroup->checkedId();
}

void ConnectDialog::setProxyType(int type)
{
    // An id without a button, such as 0, yields null and leaves the current choice alone.
    if (QAbstractButton *button = proxyTypeGroup->button(type))
        button->setChecked(true);
}

QString ConnectDialog::proxyAddress() const
{
    return proxyAddressEdit->text();
}

void ConnectDialog::setProxyAddress(const QString &address)
{
    proxyAddressEdit->setText(address);
}

quint16 ConnectDialog::proxyPort() const
{
    // Empty text converts to 0, so 0 also stands for no port entered.
    return static_cast<quint16>(proxyPortEdit->text().toUInt(nullptr, 10) & 0xffff);
}

void ConnectDialog::setProxyPort(quint16 port)
{
    proxyPortEdit->setText(QString::number(port, 10));
}
