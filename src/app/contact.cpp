/*
 * Returns the maker's fixed contact texts for the login panel and the About window, and builds the
 * support mail link from the build's support address and the program version.
 */
#include "app/contact.h"
#include "version.h"
#include <QUrl>
#include <QUrlQuery>

namespace contact {

QString maker() {
    return QStringLiteral("Zembra Yazılım");
}
QString telephone() {
    return QStringLiteral("0 (212) 555 01 23");
}
QString mobile() {
    return QStringLiteral("0 (532) 555 01 23");
}
QString webAddress() {
    return QStringLiteral("www.zembrayazilim.com.tr");
}
QString supportAddress() {
    return QStringLiteral(MOLVENA_SUPPORT_ADDRESS); // the build's one address, the package's contact too
}

// The subject goes in as a query item and the whole link is fully encoded, so its spaces and
// Turkish letters reach the mail program percent-encoded.
QString supportMailLink() {
    QUrl mail(QStringLiteral("mailto:") + supportAddress());
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("subject"),
                       QStringLiteral("Zembra Molvena Takip Programı ") + QLatin1String(molvena::version()));
    mail.setQuery(query);
    return mail.toString(QUrl::FullyEncoded);
}

} // namespace contact
