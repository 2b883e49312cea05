# The private PostgreSQL cluster of the test run: a CTest fixture that starts it before the
# first test that needs it and stops it after the last. A test that needs it:
#   turfwise_needs_server(test_name)
# If the cluster cannot start, those tests fail with its reason.
set(TURFWISE_PG_SETTINGS ${CMAKE_BINARY_DIR}/tests/pg-cluster.env)
set(TURFWISE_PG_SCRIPT ${CMAKE_SOURCE_DIR}/tests/support/pg-cluster.sh)

get_property(_pg_fixture GLOBAL PROPERTY TURFWISE_PG_FIXTURE)
if(NOT _pg_fixture)
  set_property(GLOBAL PROPERTY TURFWISE_PG_FIXTURE ON)
  add_test(NAME pg_cluster_start COMMAND bash ${TURFWISE_PG_SCRIPT} start ${TURFWISE_PG_SETTINGS})
  set_tests_properties(pg_cluster_start PROPERTIES FIXTURES_SETUP pgcluster TIMEOUT 120)
  add_test(NAME pg_cluster_stop COMMAND bash ${TURFWISE_PG_SCRIPT} stop ${TURFWISE_PG_SETTINGS})
  set_tests_properties(pg_cluster_stop PROPERTIES FIXTURES_CLEANUP pgcluster TIMEOUT 120)
endif()

function(turfwise_needs_server name)
  set_tests_properties(${name} PROPERTIES
    FIXTURES_REQUIRED pgcluster
    ENVIRONMENT_MODIFICATION "TURFWISE_PG_SETTINGS=set:${TURFWISE_PG_SETTINGS}")
endfunction()
