#pragma once

// A trainer window against the tests' content server, past the variant's
// loading, on the microphone page.

#include "contentserver.h"
#include "trainerbuild.h"
#include "trainerform.h"
#include "treiningprogramm.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QTest>

#include <memory>

namespace TrainerWindow {

inline QByteArray picture()
{
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return bytes;
}

// One variant whose eight time keys have the given values in file order (an
// empty text leaves the key out), served by server; the window keeps its
// settings and results in folder. Null when it does not get that far.
inline std::unique_ptr<TreiningProgramm> loaded(ContentServer &server, const QString &folder,
                                                const QStringList &times)
{
    static const char *const pictureKeys[12] = {
        "Test1_Question", "Test2_Question", "Test3_Question", "Test4_Question", "Test1_Answer",  "Test2_Answer1",
        "Test2_Answer2",  "Test2_Answer3",  "Test2_Answer4",  "Test2_Answer5",  "Test3_Answer", "Test4_Answer"};
    static const char *const timeKeys[8] = {"Test1_Question_Time", "Test2_Question_Time", "Test3_Question_Time",
                                            "Test4_Question_Time", "Test1_Answer_Time",   "Test2_Answer_Time",
                                            "Test3_Answer_Time",   "Test4_Answer_Time"};
    const QString basePath = "/ardexa_train/trainer/";
    QByteArray ini = "[Main]\r\nVariantCount=1\r\n[Variant1]\r\n";
    for (int i = 0; i < 8; ++i) {
        if (!times.value(i).isEmpty())
            ini += QByteArray(timeKeys[i]) + "=" + times[i].toUtf8() + "\r\n";
    }
    const QByteArray jpg = picture();
    for (int i = 0; i < 12; ++i) {
        const QString name = QString("p%1.jpg").arg(i);
        ini += QByteArray(pictureKeys[i]) + "=" + name.toUtf8() + "\r\n";
        server.setFile(basePath + "/Data/" + name, jpg);
    }
    server.setFile(basePath + "Data/settings.ini", ini);

    auto w = std::make_unique<TreiningProgramm>();
    w->setBuild(TrainerBuild::full(server.host()));
    w->setProgramFolder(folder);
    if (w->init() != 1)
        return nullptr;
    w->ui->leFIO->setText("Сидоров");
    w->ui->listWidget->setCurrentRow(0);
    QTest::mouseClick(w->ui->pbToPage2, Qt::LeftButton);
    if (w->ui->stackedWidget->currentIndex() != 1)
        return nullptr;
    return w;
}

} // namespace TrainerWindow
