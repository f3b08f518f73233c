# The HTML reference of the Python module integrale: docs/python.md and the docstrings of the
# package as the build lays it out (PYTHONPATH), by Sphinx with numpydoc and MyST.
import integrale

project = "integrale"
author = "INTEGRALE developers"
copyright = "INTEGRALE developers, MIT licence"
version = release = integrale.__version__

extensions = ["sphinx.ext.autodoc", "numpydoc", "myst_parser"]
source_suffix = {".rst": "restructuredtext", ".md": "markdown"}
root_doc = "index"
exclude_patterns = ["_build"]

# `name` in a docstring is a reference to a Python object of the package.
default_role = "py:obj"
autodoc_typehints = "none"
autodoc_member_order = "bysource"
numpydoc_show_class_members = False
myst_heading_anchors = 2

html_theme = "alabaster"
html_static_path: list[str] = []
html_show_sourcelink = False
