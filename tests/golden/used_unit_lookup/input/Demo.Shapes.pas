unit Demo.Shapes;
interface
const Dotted = 1;
implementation
end.
