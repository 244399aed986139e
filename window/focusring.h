#pragma once

#include <QPointer>
#include <QWidget>

// The keyboard focus drawn around one cell of the grid. It sits above the
// cells, follows the cell it is given and shows only while that cell has the
// focus and the keyboard is in use, so a calendar used with the mouse looks as
// it always has.
class FocusRing : public QWidget
{
    Q_OBJECT

public:
    explicit FocusRing(QWidget *parent);
    ~FocusRing() override;

    void setTarget(QWidget *target);
    QWidget *target() const { return cell; }
    void setKeyboardInUse(bool inUse);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    Q_DISABLE_COPY_MOVE(FocusRing)

    void follow();

    QPointer<QWidget> cell;
    bool keyboardInUse = false;
};
