/*
 * Builds a lazily filled folder tree with check boxes in the QTreeWidget given to GibExplorerTVW.
 * Under one root sit the home folder and each mounted volume judged to be the user's, labelled
 * with free space and an icon key chosen from its file-system type. Each folder node starts with
 * one placeholder child; the first expansion swaps it for the subfolders read from disk then. Each
 * node's path sits in an item data role, and each real node is listed in knoten_. From these, two
 * queries collect ticked folders: all of them, or only the topmost.
 */
#include "import/clsExplorerBaum.h"

#include "common/clsMousePointer.h"
#include "core/Fensterlauf.h"
#include "core/dialogs/frmBilder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStorageInfo>
#include <QTreeWidget>

#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace einlesen {

namespace {

// Role holding the node's path; UserRole + 2 and + 3 hold the icon keys for the closed and the
// opened state.
constexpr int kSchluesselRolle = Qt::UserRole + 1;

// Subfolder names of a folder, byte order, without hidden ones and links; `alle` counts hidden
// ones too and stops at the first.
std::vector<QByteArray> Unterordner(const QByteArray& pfad, bool nurOb)
{
    std::vector<QByteArray> namen;
    // A missing or unreadable folder gives an empty list. Once fdopendir succeeds the stream owns
    // the descriptor and closedir closes it, so only the failure path closes fd itself.
    const int fd = ::open(pfad.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return namen;
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return namen;
    }
    while (const dirent* e = ::readdir(dir)) {
        const char* name = e->d_name;
        if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
            continue;
        bool ordner = e->d_type == DT_DIR;
        // Where the entry carries no type, fstatat is asked without following links, so a link to
        // a folder is never counted, just as DT_LNK entries are not.
        if (e->d_type == DT_UNKNOWN) {
            struct stat s {};
            ordner = ::fstatat(fd, name, &s, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(s.st_mode);
        }
        if (!ordner)
            continue;
        // For the probe, the first subfolder of any name, hidden included, is enough; the list
        // then has one entry.
        if (nurOb) {
            namen.emplace_back(name);
            break;
        }
        if (name[0] != '.')
            namen.emplace_back(name);
    }
    ::closedir(dir);
    // Sorted by unsigned byte value, so in UTF-8 ASCII names come before names starting with a
    // non-ASCII letter: "Zebra", "abc", "Ärzte".
    std::sort(namen.begin(), namen.end(), [](const QByteArray& a, const QByteArray& b) {
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
            return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
        });
    });
    return namen;
}

QIcon Bild(const QString& key)
{
    return key.isEmpty() ? QIcon() : frmBilder::Instanz().iml16x16Icons().value(key);
}

QString SysfsWert(const QString& pfad)
{
    QFile f(pfad);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // An unreadable sysfs file reads as empty, which LaufwerksBild takes as not removable.
    return QString::fromLatin1(f.readAll()).trimmed();
}

} // namespace

clsExplorerBaum::clsExplorerBaum(QObject* parent) : QObject(parent) {}

QString clsExplorerBaum::Schluessel(const QTreeWidgetItem* nd)
{
    return nd ? nd->data(0, kSchluesselRolle).toString() : QString();
}

QString clsExplorerBaum::VolumeText(const QString& name, const QString& einhaengepunkt, qint64 freiBytes)
{
    // Free space in decimal gigabytes with three decimals in the current locale. For example,
    // "Daten", "/mnt/daten" and 12345678901 bytes give "Daten [/mnt/daten] 12.346GB frei", with
    // the locale's decimal mark.
    return name + QStringLiteral(" [") + einhaengepunkt + QStringLiteral("] ") +
           QLocale().toString(static_cast<double>(freiBytes) / 1e9, 'f', 3) + QStringLiteral("GB frei");
}

QString clsExplorerBaum::LaufwerksBild(const QStorageInfo& volume)
{
    // The answer is an icon key; network and optical file systems are recognised by type name
    // alone.
    const QString typ = QString::fromLatin1(volume.fileSystemType()).toLower();
    static const QStringList netz = {QStringLiteral("nfs"),  QStringLiteral("nfs4"),       QStringLiteral("cifs"),
                                     QStringLiteral("smb3"), QStringLiteral("smbfs"),      QStringLiteral("fuse.sshfs"),
                                     QStringLiteral("9p"),   QStringLiteral("afs"),        QStringLiteral("ceph"),
                                     QStringLiteral("glusterfs"), QStringLiteral("fuse.rclone")};
    if (netz.contains(typ))
        return QStringLiteral("Netzlaufwerk");
    if (typ == QLatin1String("iso9660") || typ == QLatin1String("udf"))
        return QStringLiteral("CD-Rom");
    // Removable: the block device (or the disk it is a partition of) says so in sysfs.
    const QString geraet = QString::fromLocal8Bit(volume.device());
    if (geraet.startsWith(QLatin1String("/dev/"))) {
        // The entry is resolved to its real sysfs path so that "/../removable" reaches the whole
        // disk for a partition: /dev/sdb1 resolves inside sdb's directory, whose removable flag is
        // then read.
        const QString block = QFileInfo(QStringLiteral("/sys/class/block/") + geraet.mid(5)).canonicalFilePath();
        if (!block.isEmpty() && (SysfsWert(block + QStringLiteral("/removable")) == QLatin1String("1") ||
                                 SysfsWert(block + QStringLiteral("/../removable")) == QLatin1String("1")))
            return QStringLiteral("Diskette");
    }
    return QStringLiteral("Festplatte");
}

bool clsExplorerBaum::IstBenutzerVolume(const QStorageInfo& volume)
{
    // Checks run in order: invalid or unready, pseudo file systems, the root folder, /run/media,
    // then system folders. Anything left counts as the user's.
    if (!volume.isValid() || !volume.isReady())
        return false;
    static const QStringList pseudo = {
        QStringLiteral("proc"),     QStringLiteral("sysfs"),      QStringLiteral("devtmpfs"),  QStringLiteral("devpts"),
        QStringLiteral("tmpfs"),    QStringLiteral("cgroup"),     QStringLiteral("cgroup2"),   QStringLiteral("securityfs"),
        QStringLiteral("pstore"),   QStringLiteral("bpf"),        QStringLiteral("tracefs"),   QStringLiteral("debugfs"),
        QStringLiteral("mqueue"),   QStringLiteral("hugetlbfs"),  QStringLiteral("configfs"),  QStringLiteral("fusectl"),
        QStringLiteral("autofs"),   QStringLiteral("squashfs"),   QStringLiteral("efivarfs"),  QStringLiteral("binfmt_misc"),
        QStringLiteral("ramfs"),    QStringLiteral("nsfs"),       QStringLiteral("rpc_pipefs"), QStringLiteral("overlay"),
        QStringLiteral("fuse.portal"), QStringLiteral("fuse.gvfsd-fuse"), QStringLiteral("nfsd"), QStringLiteral("selinuxfs")};
    if (pseudo.contains(QString::fromLatin1(volume.fileSystemType()).toLower()))
        return false;
    const QString punkt = volume.rootPath();
    if (punkt == QLatin1String("/"))
        return true;
    static const QStringList system = {QStringLiteral("/proc"), QStringLiteral("/sys"),  QStringLiteral("/dev"),
                                       QStringLiteral("/run"),  QStringLiteral("/boot"), QStringLiteral("/snap"),
                                       QStringLiteral("/etc"),  QStringLiteral("/usr"),  QStringLiteral("/var"),
                                       QStringLiteral("/tmp"),  QStringLiteral("/efi")};
    // Tested before the system list, which would otherwise exclude media such as
    // /run/media/x/STICK through its /run entry.
    if (punkt.startsWith(QLatin1String("/run/media/")))
        return true;
    // A prefix matches only at a path boundary: /usr/local is excluded, /usrdata is not.
    for (const QString& s : system)
        if (punkt == s || punkt.startsWith(s + QLatin1Char('/')))
            return false;
    return true;
}

QTreeWidgetItem* clsExplorerBaum::NeuerKnoten(QTreeWidgetItem* eltern, const QString& schluessel, const QString& text,
                                              const QString& bild, const QString& bildAuf, bool pruefbar)
{
    // A node without a parent becomes a top-level item of tv_, so tv_ must already be set.
    auto* nd = eltern ? new QTreeWidgetItem(eltern) : new QTreeWidgetItem(tv_);
    nd->setText(0, text);
    nd->setData(0, kSchluesselRolle, schluessel);
    nd->setIcon(0, Bild(bild));
    nd->setData(0, Qt::UserRole + 2, bild);
    nd->setData(0, Qt::UserRole + 3, bildAuf);
    if (pruefbar) {
        nd->setFlags(nd->flags() | Qt::ItemIsUserCheckable);
        nd->setCheckState(0, Qt::Unchecked);
    } else {
        nd->setFlags(nd->flags() & ~Qt::ItemIsUserCheckable);
    }
    // Every node except placeholders is recorded here for NurGecheckteOrdner.
    knoten_.push_back(nd);
    return nd;
}

void clsExplorerBaum::GibExplorerTVW(QTreeWidget* tvw, const QString& wurzelText)
{
    // A tree handed in earlier stops driving this object, so its signals no longer reach the
    // handlers.
    if (tv_)
        disconnect(tv_, nullptr, this, nullptr);
    tv_ = tvw;
    tv_->clear();
    // clear() deletes the items, so the node list is emptied with it to hold no pointers to them.
    knoten_.clear();
    tv_->setHeaderHidden(true);

    // The root is not checkable and stays expanded so that home and volumes show at once.
    QTreeWidgetItem* wurzel = NeuerKnoten(nullptr, kWurzelSchluessel, wurzelText, QStringLiteral("Arbeitsplatz"), {}, false);
    wurzel->setExpanded(true);

    const QString heim = QDir::homePath();
    const QStorageInfo heimVolume(heim);
    if (QFileInfo(heim).isDir()) {
        QTreeWidgetItem* nd = NeuerKnoten(wurzel, heim,
                                          VolumeText(QFileInfo(heim).fileName(), heim, heimVolume.bytesAvailable()),
                                          QStringLiteral("OrdnerZu"), QStringLiteral("OrdnerAuf"), true);
        AddDummyChild(nd);
    }
    for (const QStorageInfo& v : QStorageInfo::mountedVolumes()) {
        if (!IstBenutzerVolume(v))
            continue;
        const QString punkt = v.rootPath();
        QString name = v.name();
        if (name.isEmpty())
            name = punkt == QLatin1String("/") ? QStringLiteral("/") : QFileInfo(punkt).fileName();
        QTreeWidgetItem* nd =
            NeuerKnoten(wurzel, punkt, VolumeText(name, punkt, v.bytesAvailable()), LaufwerksBild(v), {}, true);
        AddDummyChild(nd);
    }

    // The first expansion fills the node, then the open icon is set if the node has one;
    // collapsing restores the closed icon.
    connect(tv_, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* nd) {
        Oeffne(nd);
        const QString auf = nd->data(0, Qt::UserRole + 3).toString();
        if (!auf.isEmpty())
            nd->setIcon(0, Bild(auf));
    });
    connect(tv_, &QTreeWidget::itemCollapsed, this, [](QTreeWidgetItem* nd) {
        nd->setIcon(0, Bild(nd->data(0, Qt::UserRole + 2).toString()));
    });
    // Tells Klick whether a tick changed between press and click: itemPressed clears the flag, the
    // check box change sets it, and itemClicked comes after both.
    connect(tv_, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem*, int) { haekchenGeaendert_ = true; });
    connect(tv_, &QTreeWidget::itemPressed, this, [this](QTreeWidgetItem*, int) { haekchenGeaendert_ = false; });
    connect(tv_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* nd, int) { Klick(nd); });
}

void clsExplorerBaum::AddDummyChild(QTreeWidgetItem* nd)
{
    // A placeholder carries no key, cannot be ticked and is not in knoten_.
    if (!nd || nd->childCount() > 0)
        return;
    auto* platzhalter = new QTreeWidgetItem(nd);
    platzhalter->setText(0, kPlatzhalter);
    platzhalter->setFlags(platzhalter->flags() & ~Qt::ItemIsUserCheckable);
}

void clsExplorerBaum::Oeffne(QTreeWidgetItem* nd)
{
    // Acts only on a node whose sole child is a keyless placeholder. So each folder is read once,
    // and a real subfolder with the placeholder's text is never taken for one.
    if (!nd || nd->childCount() != 1 || nd->child(0)->text(0) != kPlatzhalter || !Schluessel(nd->child(0)).isEmpty())
        return;
    delete nd->takeChild(0);
    FuelleUnterordner(nd);
}

void clsExplorerBaum::FuelleUnterordner(QTreeWidgetItem* nd)
{
    // The window stays while the reading yields: a close stops the reading at its next folder
    // and is made once the reading has returned.
    const Fensterlauf lauf(tv_ ? tv_->window() : nullptr);
    clsMousePointer zeiger;
    zeiger.SetPointer(11);
    const QString pfad = Schluessel(nd);
    const QByteArray ordner = QFile::encodeName(pfad);
    for (const QByteArray& name : Unterordner(ordner, false)) {
        if (lauf.Gestoppt())
            return;
        // Avoids a double slash under "/": "/" plus "home" gives "/home".
        const QByteArray voll = ordner.endsWith('/') ? ordner + name : ordner + '/' + name;
        QTreeWidgetItem* kind = NeuerKnoten(nd, QFile::decodeName(voll), QFile::decodeName(name),
                                            QStringLiteral("OrdnerZu"), QStringLiteral("OrdnerAuf"), true);
        // Events are processed after each folder so the window stays responsive; this is where a
        // close can arrive and stop the loop at its next pass.
        QCoreApplication::processEvents();
        // Counted with hidden ones, so a folder with only hidden subfolders shows an expander once.
        if (!Unterordner(voll, true).empty())
            AddDummyChild(kind);
    }
}

void clsExplorerBaum::Klick(QTreeWidgetItem* nd)
{
    // A click on the check box ticks it only; the root does nothing.
    if (haekchenGeaendert_) {
        haekchenGeaendert_ = false;
        return;
    }
    // Any click on a non-root node's label toggles its expansion, which reads the folder on its
    // first opening.
    if (!nd || !nd->parent())
        return;
    nd->setExpanded(!nd->isExpanded());
}

QStringList clsExplorerBaum::NurGecheckteWurzelKnoten() const
{
    QStringList ergebnis;
    if (tv_ && tv_->topLevelItemCount() > 0)
        FindeAlleChkRoots(tv_->topLevelItem(0), ergebnis);
    return ergebnis;
}

void clsExplorerBaum::FindeAlleChkRoots(QTreeWidgetItem* nd, QStringList& ergebnis) const
{
    // Placeholders have no key and are skipped. A ticked node is taken without searching below it,
    // so with /home/x and /home/x/Musik both ticked only /home/x is returned.
    for (int i = 0; i < nd->childCount(); ++i) {
        QTreeWidgetItem* kind = nd->child(i);
        const QString key = Schluessel(kind);
        if (key.isEmpty())
            continue;
        if ((kind->flags() & Qt::ItemIsUserCheckable) && kind->checkState(0) == Qt::Checked)
            ergebnis.append(key);
        else
            FindeAlleChkRoots(kind, ergebnis);
    }
}

QStringList clsExplorerBaum::NurGecheckteOrdner() const
{
    QStringList ergebnis;
    // Every ticked node in creation order, nested ones included: the example above gives both
    // /home/x and /home/x/Musik.
    for (QTreeWidgetItem* nd : knoten_)
        if ((nd->flags() & Qt::ItemIsUserCheckable) && nd->checkState(0) == Qt::Checked)
            ergebnis.append(Schluessel(nd));
    return ergebnis;
}

} // namespace einlesen
