// The test-server helpers are shared with the connector tests.
#include "../connectors/servers.cpp"
