// Keeps the resources library non-empty before any .qrc file exists.
namespace norvane_resources_anchor {
int anchor = 0;
}
