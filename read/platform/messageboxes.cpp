/*
 * Each message kind becomes a modal box: Error a critical box, Notice an information box, Box an
 * icon-less box with a single OK button.
 */
#include "messageboxes.h"

#include <QMessageBox>

void MessageBoxes::show(Kind kind, const QString &title, const QString &text, QWidget *parent)
{
    switch (kind) {
    case Kind::Error:
        QMessageBox::critical(parent, title, text);
        return;
    case Kind::Notice:
        QMessageBox::information(parent, title, text);
        return;
    case Kind::Box: {
        QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok, parent);
        box.exec();
        return;
    }
    }
}
