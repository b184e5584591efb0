// Code outside the layer that includes its private passkey header as a caller might. Built only by
// the ibclient_layer_key_* tests (tests/ibclient/CMakeLists.txt), once per form below: the allowed
// form must compile, the other two must be refused for LayerKey's private constructor.
#include <ibclient/Database.h>
#include <ibclient/LayerKey_p.h>
#include <ibclient/Transaction.h>

void outsideTheLayer([[maybe_unused]] ibclient::Database &database,
                     [[maybe_unused]] ibclient::Transaction &transaction)
{
#if defined(LAYER_KEY_ALLOWED)
    // Naming the key and using the public members is allowed.
    [[maybe_unused]] const ibclient::LayerKey *none = nullptr;
    [[maybe_unused]] const bool attached = database.Connected();
    [[maybe_unused]] const bool active = transaction.Active();
#elif defined(LAYER_KEY_MAKE_KEY)
    [[maybe_unused]] ibclient::LayerKey key;
#elif defined(LAYER_KEY_CALL_GUARDED)
    [[maybe_unused]] isc_db_handle *handle = database.handle({});
#else
#error "Build with LAYER_KEY_ALLOWED, LAYER_KEY_MAKE_KEY or LAYER_KEY_CALL_GUARDED defined"
#endif
}
