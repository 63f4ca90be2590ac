unit UnitXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX;
{* A unit whose name is 255 characters long. }
interface
type
  {* A class named by an escaped keyword. }
  &Type = class
  public
    {* Compares. }
    class operator <(A, B: &Type): Boolean;
    {* Begins. }
    procedure &Begin;
  end;
  {* A class with a UTF-8 name. }
  TÜberGröße = class(&Type)
    {* Its field. }
    Wert: Integer;
  end;
  {* A class whose name is too long for a page name. }
  TLongLongLongLongLongLongLongLongLongLongLongLongLongLongLongLongLongLongLongLongLongLongLongLongLongLongLongLongLongLongLongLongLongLongLongLongLongLongLongLong = class(TÜberGröße)
    {* A field on the page of the long name. }
    Field: Integer;
  end;
  {* Another with the same first 116 characters. }
  TLongLongLongLongLongLongLongLongLongLongLongLongLongLongLongLongLongLongLongLongLongLongLongLongLongLongLongLongLongLongLongLongLongLongLongLongLongLongLongLongTwo = class
  end;
implementation
end.
