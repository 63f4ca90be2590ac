{* The unit. }
unit U;

interface

{* Documented. }
procedure A;
procedure B;

implementation
end.
