# find_package(Calvoro): the imported target Calvoro::calvoro, libcalvoro and its header.
include(${CMAKE_CURRENT_LIST_DIR}/CalvoroTargets.cmake)
