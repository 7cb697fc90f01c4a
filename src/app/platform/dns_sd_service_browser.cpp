/*
 * Browses for one service type through Avahi and turns its C callbacks into the owner's signals.
 * The calls go in order: `initialize` connects the client, `start` creates the browse, and
 * `resolve` then works on names the browse has reported. Avahi reports an instance once per
 * interface and protocol; `AvahiBrowsing` files these copies under the instance's name, and both
 * the browse and the resolver callbacks update that map before they emit. A slot may call back
 * into the browser, so the handlers touch no map entry after emitting.
 */
#include "platform/dns_sd_service_browser.h"

#include "platform/avahi_qt_poll.h"
#include "platform/service_browser_error.h"

#include <avahi-client/client.h>
#include <avahi-client/lookup.h>
#include <avahi-common/address.h>
#include <avahi-common/error.h>
#include <avahi-common/malloc.h>
#include <avahi-common/strlst.h>

#include <QCoroTask>

#include <map>
#include <vector>

// The Avahi side of one browser: the client, the browse and the resolvers,
// and the copies of each instance the browse reported.
class AvahiBrowsing final {
public:
    AvahiBrowsing(DnsSdServiceBrowser& owner, QString type)
        : _owner(owner)
        , _type(std::move(type))
    {
    }

    ~AvahiBrowsing()
    {
        // Resolvers and the browse go before the client, because `avahi_client_free` also frees
        // what still belongs to it and would leave these pointers dangling.
        stopBrowsing();
        if (_client)
            avahi_client_free(_client);
    }

    // Avahi holds `this` as the callbacks' user data and the raw pointers have one owner, so a
    // copy would free them twice.
    AvahiBrowsing(const AvahiBrowsing&) = delete;
    AvahiBrowsing& operator=(const AvahiBrowsing&) = delete;

    void connectClient()
    {
        // A second call keeps the client there is. After a failure `_client` is still null, so the
        // call can be repeated.
        if (_client)
            return;
        int error = 0;
        // Without AVAHI_CLIENT_NO_FAIL a daemon that is not there fails here.
        _client = avahi_client_new(_poll.api(), AvahiClientFlags(0), &AvahiBrowsing::onClientState, this, &error);
        if (!_client)
            throw ServiceBrowserError(QStringLiteral("the DNS-SD daemon cannot be reached: ") + QString::fromUtf8(avahi_strerror(error)));
    }

    [[nodiscard]] bool connected() const { return _client != nullptr; }

    void startBrowsing()
    {
        if (!_client)
            throw ServiceBrowserError(QStringLiteral("the DNS-SD browser was not initialised"));
        // Already browsing: no second browse is made and `started` is not reported again.
        if (_browser)
            return;
        const QByteArray type = _type.toUtf8();
        // Leaving interface and protocol open is what makes one instance arrive as several copies;
        // the null domain stands for the daemon's default one.
        _browser = avahi_service_browser_new(_client, AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC, type.constData(), nullptr,
                                             AvahiLookupFlags(0), &AvahiBrowsing::onBrowse, this);
        if (!_browser)
            throw ServiceBrowserError(QStringLiteral("browsing for ") + _type + QStringLiteral(" failed: ") + clientError());
        emit _owner.browseEvent(BrowseEvent{BrowseEventKind::started, std::nullopt});
    }

    // Ends the browse without a signal, so no instance is reported lost. As the map is emptied,
    // `resolve` throws for a name until a new browse has found it again.
    void stopBrowsing()
    {
        for (auto& [name, instance] : _instances) {
            for (Copy& copy : instance.copies)
                freeResolver(copy);
        }
        _instances.clear();
        if (_browser) {
            avahi_service_browser_free(_browser);
            _browser = nullptr;
        }
    }

    // Stops and says so, when it was browsing.
    void stopAndReport()
    {
        // Read first, because `stopBrowsing` sets the pointer to null.
        const bool wasBrowsing = _browser != nullptr;
        stopBrowsing();
        if (wasBrowsing)
            emit _owner.browseEvent(BrowseEvent{BrowseEventKind::stopped, std::nullopt});
    }

    void resolve(const QString& name)
    {
        const auto found = _instances.find(name);
        if (found == _instances.end())
            throw ServiceBrowserError(QStringLiteral("no service ") + name + QStringLiteral(" is being browsed"));
        Instance& instance = found->second;
        // Remembered for the instance's whole life, so a copy that appears after this call is
        // resolved as well.
        instance.resolveWanted = true;
        for (Copy& copy : instance.copies)
            startResolver(name, copy);
    }

private:
    // One (interface, protocol) on which an instance was seen, and what its
    // resolver last found there.
    struct Copy {
        // The interface and protocol together identify a copy within its instance; a second report
        // of the same pair is ignored.
        AvahiIfIndex interfaceIndex = AVAHI_IF_UNSPEC;
        AvahiProtocol protocol = AVAHI_PROTO_UNSPEC;
        QString domain;
        // Owned by the copy, null while none runs. It is kept after an answer, so later changes of
        // the service still arrive.
        AvahiServiceResolver* resolver = nullptr;
        // The last address found; a later failure to resolve does not clear it.
        std::optional<QString> address;
    };

    struct Instance {
        std::vector<Copy> copies;
        bool resolveWanted = false;
        // Decides between `resolved` and `updated`; it starts over only when the instance is lost
        // or browsing stops.
        bool reportedResolved = false;
        // The latest resolved data of any copy.
        int port = 0;
        QMap<QString, QString> txt;
        std::optional<QString> hostName;
    };

    [[nodiscard]] QString clientError() const
    {
        // Without a client there is no error number to ask for, so the general failure text is
        // used.
        return QString::fromUtf8(avahi_strerror(_client ? avahi_client_errno(_client) : AVAHI_ERR_FAILURE));
    }

    // Builds the service from the instance's present state. Before the first answer the port is 0
    // and the addresses, TXT data and host name are empty.
    [[nodiscard]] BrowsedService serviceOf(const QString& name, const Instance& instance) const
    {
        BrowsedService service;
        service.name = name;
        service.type = _type;
        service.port = instance.port;
        service.txt = instance.txt;
        service.hostName = instance.hostName;
        for (const Copy& copy : instance.copies) {
            // Copies that answered A, nothing, A and B give the list A, B: each address once, in
            // the order of the copies.
            if (copy.address && !service.hostAddresses.contains(*copy.address))
                service.hostAddresses.append(*copy.address);
        }
        if (!instance.copies.empty()) {
            // The record names the oldest copy still present, so it moves on to the next one when
            // that copy vanishes.
            const Copy& first = instance.copies.front();
            service.record = BrowsedService::Record{first.interfaceIndex, first.protocol, first.domain};
        }
        return service;
    }

    void startResolver(const QString& name, Copy& copy)
    {
        // One resolver per copy: repeating `resolve` starts only those that are not running, such
        // as one freed after a failure.
        if (copy.resolver)
            return;
        const QByteArray nameBytes = name.toUtf8();
        const QByteArray type = _type.toUtf8();
        const QByteArray domain = copy.domain.toUtf8();
        // The address family follows the copy's, so IPv6 copies answer IPv6 addresses.
        copy.resolver = avahi_service_resolver_new(_client, copy.interfaceIndex, copy.protocol, nameBytes.constData(),
                                                   type.constData(), domain.constData(), AVAHI_PROTO_UNSPEC,
                                                   AvahiLookupFlags(0), &AvahiBrowsing::onResolve, this);
        if (!copy.resolver)
            throw ServiceBrowserError(QStringLiteral("resolving ") + name + QStringLiteral(" failed: ") + clientError());
    }

    static void freeResolver(Copy& copy)
    {
        if (copy.resolver) {
            avahi_service_resolver_free(copy.resolver);
            // Set to null so that a second call does nothing and `startResolver` can make a new
            // one.
            copy.resolver = nullptr;
        }
    }

    static void onClientState(AvahiClient* client, AvahiClientState state, void* userdata)
    {
        if (state != AVAHI_CLIENT_FAILURE)
            return;
        auto* self = static_cast<AvahiBrowsing*>(userdata);
        // The error is read from the callback's own client, because Avahi first calls this inside
        // `avahi_client_new`, before `_client` is assigned.
        emit self->_owner.streamError(QStringLiteral("the DNS-SD daemon went away: ")
                                      + QString::fromUtf8(avahi_strerror(avahi_client_errno(client))));
    }

    static void onBrowse(AvahiServiceBrowser*, AvahiIfIndex interfaceIndex, AvahiProtocol protocol, AvahiBrowserEvent event,
                         const char* name, const char*, const char* domain, AvahiLookupResultFlags, void* userdata)
    {
        // The strings Avahi passes are valid only during the callback, so the name and domain are
        // copied into a `QString` before they are handed on.
        auto* self = static_cast<AvahiBrowsing*>(userdata);
        switch (event) {
        case AVAHI_BROWSER_NEW:
            self->copyAppeared(QString::fromUtf8(name), interfaceIndex, protocol, QString::fromUtf8(domain));
            break;
        case AVAHI_BROWSER_REMOVE:
            self->copyVanished(QString::fromUtf8(name), interfaceIndex, protocol);
            break;
        case AVAHI_BROWSER_FAILURE:
            emit self->_owner.streamError(QStringLiteral("browsing failed: ") + self->clientError());
            break;
        // These two only tell how far the browse has come; no instance changes, so nothing is
        // reported.
        case AVAHI_BROWSER_ALL_FOR_NOW:
        case AVAHI_BROWSER_CACHE_EXHAUSTED:
            break;
        }
    }

    void copyAppeared(const QString& name, AvahiIfIndex interfaceIndex, AvahiProtocol protocol, const QString& domain)
    {
        // Creates the entry on the first copy. If an instance is seen over IPv4 and then IPv6, the
        // first copy reports `found` and the second only joins the entry.
        Instance& instance = _instances[name];
        for (const Copy& copy : instance.copies) {
            if (copy.interfaceIndex == interfaceIndex && copy.protocol == protocol)
                return;
        }
        instance.copies.push_back(Copy{interfaceIndex, protocol, domain, nullptr, std::nullopt});
        if (instance.copies.size() == 1) {
            emit _owner.browseEvent(BrowseEvent{BrowseEventKind::found, serviceOf(name, instance)});
            // Returns without looking at the instance again: a slot may have called `resolve`,
            // which already started this copy's resolver, or `stop`, which emptied the map.
            return;
        }
        if (instance.resolveWanted) {
            try {
                startResolver(name, instance.copies.back());
            } catch (const ServiceBrowserError& error) {
                // Caught here because an exception must not unwind through Avahi's C code, which
                // is what called this.
                emit _owner.streamError(QString::fromUtf8(error.what()));
            }
        }
    }

    void copyVanished(const QString& name, AvahiIfIndex interfaceIndex, AvahiProtocol protocol)
    {
        const auto found = _instances.find(name);
        if (found == _instances.end())
            return;
        Instance& instance = found->second;
        // Taken before the copy is removed, so that `lost` still carries its addresses and its
        // record.
        const BrowsedService last = serviceOf(name, instance);
        std::erase_if(instance.copies, [&](Copy& copy) {
            if (copy.interfaceIndex != interfaceIndex || copy.protocol != protocol)
                return false;
            // The resolver is freed with its copy, since nothing else holds the pointer.
            freeResolver(copy);
            return true;
        });
        // Other copies still show the service, so losing this one is not reported.
        if (!instance.copies.empty())
            return;
        // Erased before the signal, so a slot sees the instance as gone and its next appearance
        // counts as `found`.
        _instances.erase(found);
        emit _owner.browseEvent(BrowseEvent{BrowseEventKind::lost, last});
    }

    static void onResolve(AvahiServiceResolver* resolver, AvahiIfIndex, AvahiProtocol, AvahiResolverEvent event, const char*,
                          const char*, const char*, const char* hostName, const AvahiAddress* address, uint16_t port,
                          AvahiStringList* txt, AvahiLookupResultFlags, void* userdata)
    {
        auto* self = static_cast<AvahiBrowsing*>(userdata);
        for (auto& [name, instance] : self->_instances) {
            for (Copy& copy : instance.copies) {
                // The resolver pointer finds the copy; the name would not do, because all copies
                // of an instance share it.
                if (copy.resolver != resolver)
                    continue;
                if (event == AVAHI_RESOLVER_FOUND)
                    self->copyResolved(name, instance, copy, hostName, address, port, txt);
                else
                    self->copyFailedToResolve(name, instance, copy);
                // Leaves the loops at once: a slot of the emitted signal may have emptied the map
                // they walk over.
                return;
            }
        }
    }

    // The instance's map entry stays put while its signal is out: the owner
    // hands the service on by value.
    void copyResolved(const QString& name, Instance& instance, Copy& copy, const char* hostName, const AvahiAddress* address,
                      uint16_t port, AvahiStringList* txt)
    {
        if (address) {
            char text[AVAHI_ADDRESS_STR_MAX] = {};
            avahi_address_snprint(text, sizeof text, address);
            copy.address = QString::fromUtf8(text);
        }
        // Port, host name and TXT data are replaced by whichever copy answered last; only the
        // addresses are kept per copy.
        instance.port = port;
        instance.hostName = hostName ? std::optional<QString>(QString::fromUtf8(hostName)) : std::nullopt;
        instance.txt = txtOf(txt);
        // Chosen before the flag is set: with two copies, the first answer is `resolved` and the
        // second `updated`.
        const BrowseEventKind kind = instance.reportedResolved ? BrowseEventKind::updated : BrowseEventKind::resolved;
        instance.reportedResolved = true;
        emit _owner.browseEvent(BrowseEvent{kind, serviceOf(name, instance)});
    }

    // Reports the failure of this one copy; addresses that other copies found are still in the
    // service. Freeing the resolver lets a later `resolve` try the copy again.
    void copyFailedToResolve(const QString& name, Instance& instance, Copy& copy)
    {
        const BrowsedService service = serviceOf(name, instance);
        freeResolver(copy);
        emit _owner.browseEvent(BrowseEvent{BrowseEventKind::resolveFailed, service});
    }

    static QMap<QString, QString> txtOf(AvahiStringList* list)
    {
        QMap<QString, QString> attributes;
        for (AvahiStringList* entry = list; entry; entry = avahi_string_list_get_next(entry)) {
            char* key = nullptr;
            char* value = nullptr;
            if (avahi_string_list_get_pair(entry, &key, &value, nullptr) != 0)
                continue;
            // An entry "flag" without an equals sign gives a null string, "flag=" an empty one. Of
            // a key that occurs twice, the entry later in the list wins.
            attributes.insert(QString::fromUtf8(key), value ? QString::fromUtf8(value) : QString());
            // `avahi_string_list_get_pair` allocates both strings with Avahi's allocator, so they
            // go back through `avahi_free`.
            avahi_free(key);
            avahi_free(value);
        }
        return attributes;
    }

    DnsSdServiceBrowser& _owner;
    const QString _type;
    // The destructor frees every Avahi object before the poll goes.
    AvahiQtPoll _poll;
    AvahiClient* _client = nullptr;
    AvahiServiceBrowser* _browser = nullptr;
    // A `std::map` keeps references to its entries valid while others are added or removed.
    std::map<QString, Instance> _instances;
};

DnsSdServiceBrowser::DnsSdServiceBrowser(QString type, QObject* parent)
    : ServiceBrowser(parent)
    , _avahi(std::make_unique<AvahiBrowsing>(*this, std::move(type)))
{
}

// Defined here, where `AvahiBrowsing` is a complete type, as `std::unique_ptr` needs to delete it.
DnsSdServiceBrowser::~DnsSdServiceBrowser() = default;

QCoro::Task<> DnsSdServiceBrowser::initialize()
{
    // Runs without suspending; an error thrown here is kept in the task and reaches the caller
    // when it is awaited.
    _avahi->connectClient();
    co_return;
}

bool DnsSdServiceBrowser::hasEventStream() const
{
    return _avahi->connected();
}

QCoro::Task<> DnsSdServiceBrowser::start()
{
    _avahi->startBrowsing();
    co_return;
}

QCoro::Task<> DnsSdServiceBrowser::stop()
{
    _avahi->stopAndReport();
    co_return;
}

QCoro::Task<> DnsSdServiceBrowser::resolve(BrowsedService service)
{
    // Only the name is used: the copies to resolve come from the map, not from the record in
    // `service`.
    _avahi->resolve(service.name);
    co_return;
}

ServiceBrowserFactory DnsSdServiceBrowser::factory()
{
    return [](const QString& type) -> std::unique_ptr<ServiceBrowser> { return std::make_unique<DnsSdServiceBrowser>(type); };
}
