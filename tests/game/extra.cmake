# The game view's suite loads the built sample world and makes fixture archives with the world builder's
# writer; its script compiler makes the scripts a test runs.
set(LIBS duskmire_all duskmire_worldwriter duskmire_encode duskmire_scriptc)
