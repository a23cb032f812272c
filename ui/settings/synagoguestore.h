#pragma once

#include <QString>
#include <QStringList>

// The synagogue's association details that reports print: the one row of the settings table.
struct SynagogueDetails
{
    QString amotaName;
    QString amotaId;
    QString malkarId;
    QString telephone;
    QString fax;
    QString logo; // full path of the stored logo file, "" for none
};

// The most characters each field takes.
struct SynagogueFieldSizes
{
    int amotaName = 0;
    int amotaId = 0;
    int malkarId = 0;
    int telephone = 0;
    int fax = 0;
};

// The installation's identity texts that the dialog shows without storing them.
struct SynagogueIdentity
{
    QString orgTitle;
    QString name;
    QString address;
};

// Where the synagogue details dialog reads and stores the details.
class SynagogueInfoStore
{
public:
    virtual ~SynagogueInfoStore() = default;
    virtual SynagogueIdentity identity() = 0;
    // The details of the first row, or empty texts when the table has no row.
    virtual SynagogueDetails load() = 0;
    virtual SynagogueFieldSizes fieldSizes() = 0;
    // Edits the first row (adds it when the table is empty) and has the configuration rebuild its
    // organisation texts; the logo path, and a text, is written only when it changed. Throws when the row
    // cannot be stored; the row then stays as it was.
    virtual void save(const SynagogueDetails& details, bool logoChanged) = 0;
    // The folder where the logo file is kept.
    virtual QString pictureFolder() = 0;
    // The picture paths the members' rows store: files the logo's save never removes or replaces.
    virtual QStringList memberPictures() = 0;
};
