#pragma once

#include "pagedocument.h"

#include <QMap>
#include <QObject>
#include <QStringList>

// An in-memory page document: element classes in a map, every write and click
// logged in order, inputs and markup set by the test. Fetches answer from the
// event loop (as the real page does), never inside the call.
class FakeDocument : public QObject, public PageDocument
{
    Q_OBJECT
public:
    FakeDocument() = default;
    // A lesson page of `sentences` sentences "t1".."tN" of class "text" with
    // anchors "a1".."aN"; the ids in `comments` get class "comm".
    static FakeDocument *lessonPage(int sentences, const QList<int> &comments = {});

    bool hasElement(const QString &id) const override;
    QString className(const QString &id) const override;
    void setClassName(const QString &id, const QString &className) override;
    void click(const QString &id) override;
    void fetchInputs(std::function<void(const Inputs &)> done) override;
    void fetchMarkup(std::function<void(const Markup &)> done) override;

    // Adds an element (class may be empty: e.g. an anchor).
    void addElement(const QString &id, const QString &className = {});

    QMap<QString, QString> classes;   // id -> class
    QStringList log;                  // "set t2 instext", "click a2"
    // The option elements as the test sets them; a value left empty
    // (std::nullopt) is one the element does not have at all.
    Inputs inputs;
    QString markup;
    QString markupFailure;            // set: the markup read fails with this text
    // False: fetches wait, as on a busy page, until answerWaiting() gives
    // them what the document then holds.
    bool answers = true;
    void answerWaiting();

private:
    QList<std::function<void()>> m_waiting;
};
