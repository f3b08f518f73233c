"""The convergence table, the true value and the failing node (bound in the next step)."""


def table(choice, a, b, n, doublings, exponent=0):
    """The convergence table of ``integrale-cli --tabella``."""
    raise NotImplementedError


def exact(choice, a, b, exponent=0):
    """The true value of the integral."""
    raise NotImplementedError


def failing_node(choice, a, b, n, exponent=0):
    """The node where a calculation fails."""
    raise NotImplementedError
